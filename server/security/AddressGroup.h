#pragma once

#include <string>
#include <string_view>

namespace roulette::server {

// The address under which a client's tries and sign-ups are counted. One IPv6 subscriber is
// handed a whole /64, so its addresses count as one; an IPv4 address counts alone.
class AddressGroup {
  public:
    // "2001:db8:1:2::/64" for any address in that network, an IPv4 address as it is (one mapped
    // into IPv6 too), and text that is no address unchanged.
    static std::string of(std::string_view address);
};

}  // namespace roulette::server
