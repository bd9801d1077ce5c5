/*
 * Turns a client's address into the text it is counted under, parsing it with Boost.Asio.
 */
#include "server/security/AddressGroup.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v6.hpp>

namespace roulette::server {

namespace ip = boost::asio::ip;

namespace {

constexpr unsigned short kSubscriberPrefix = 64;

}  // namespace

std::string AddressGroup::of(std::string_view address) {
    boost::system::error_code error;
    ip::address parsed = ip::make_address(std::string(address), error);
    if (error) {
        return std::string(address);
    }
    if (parsed.is_v4()) {
        return parsed.to_string();
    }
    ip::address_v6 v6 = parsed.to_v6();
    // Mapped IPv4 must be unwrapped before the /64 cut: such addresses share their first 64 bits
    // and would count as one.
    if (v6.is_v4_mapped()) {
        return ip::make_address_v4(ip::v4_mapped, v6).to_string();
    }
    return ip::network_v6(v6, kSubscriberPrefix).canonical().to_string();
}

}  // namespace roulette::server
