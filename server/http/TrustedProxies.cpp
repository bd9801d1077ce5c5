/*
 * Decides whether a connection's peer is a configured proxy, and only then takes the player's
 * address and the use of TLS from the header values it sent. The constructor sorts the entries
 * into IPv4 and IPv6 networks, a single address becoming a network with the full prefix, so that
 * trusts needs one comparison per family. clientAddress and forwardedOverTls both ask trusts
 * before they look at a header, and otherwise fall back to the peer's address or to false.
 */
#include "server/http/TrustedProxies.h"

#include <boost/beast/core/string.hpp>
#include <optional>
#include <stdexcept>

namespace roulette::server {

namespace ip = boost::asio::ip;

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// One IPv4 address has two spellings for a dual-stack socket: the throttle must see one.
ip::address plain(const ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return ip::make_address_v4(ip::v4_mapped, address.to_v6());
    }
    return address;
}

std::optional<ip::address> parsed(std::string_view text) {
    boost::system::error_code error;
    ip::address address = ip::make_address(std::string(text), error);
    if (error) {
        return std::nullopt;
    }
    return plain(address);
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) : entries_(entries) {
    for (const std::string& entry : entries) {
        try {
            if (entry.find('/') == std::string::npos) {
                ip::address address = ip::make_address(entry);
                if (address.is_v4()) {
                    v4_.emplace_back(address.to_v4(), 32);
                } else {
                    v6_.emplace_back(address.to_v6(), 128);
                }
            } else if (entry.find(':') == std::string::npos) {
                v4_.push_back(ip::make_network_v4(entry).canonical());
            } else {
                v6_.push_back(ip::make_network_v6(entry).canonical());
            }
        } catch (const std::exception&) {
            throw std::invalid_argument("not an address or a network: " + entry);
        }
    }
}

bool TrustedProxies::trusts(const ip::address& peer) const {
    ip::address address = plain(peer);
    if (address.is_v4()) {
        for (const ip::network_v4& network : v4_) {
            if (ip::network_v4(address.to_v4(), network.prefix_length()).canonical() == network) {
                return true;
            }
        }
        return false;
    }
    for (const ip::network_v6& network : v6_) {
        if (ip::network_v6(address.to_v6(), network.prefix_length()).canonical() == network) {
            return true;
        }
    }
    return false;
}

std::string TrustedProxies::clientAddress(const std::string& peer, std::string_view realIp,
                                          std::string_view forwardedFor) const {
    auto peerAddress = parsed(peer);
    if (!peerAddress || !trusts(*peerAddress)) {
        return peer;
    }
    std::string_view named = trimmed(realIp);
    if (named.empty()) {
        named = trimmed(forwardedFor);
        // Without a comma rfind gives npos, and adding 1 wraps to 0, so a lone address is taken
        // whole; "a, b" gives "b".
        named = trimmed(named.substr(named.rfind(',') + 1));
    }
    if (named.empty()) {
        return peer;
    }
    auto client = parsed(named);
    return client ? client->to_string() : peer;
}

bool TrustedProxies::forwardedOverTls(const std::string& peer,
                                      std::string_view forwardedProto) const {
    auto peerAddress = parsed(peer);
    if (!peerAddress || !trusts(*peerAddress)) {
        return false;
    }
    return boost::beast::iequals(trimmed(forwardedProto.substr(forwardedProto.rfind(',') + 1)),
                                 "https");
}

}  // namespace roulette::server
