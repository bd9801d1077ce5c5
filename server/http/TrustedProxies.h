#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace roulette::server {

// The proxies, such as a balancer in front of several instances, whose word on the player's
// address is taken. From anyone else the proxies' headers are ignored: a player cannot pass for
// another address by sending them.
class TrustedProxies {
  public:
    // Trusts nobody.
    TrustedProxies() = default;
    // Addresses (127.0.0.1, ::1) or networks (10.0.0.0/8, fd00::/8); throws
    // std::invalid_argument naming the first that is neither.
    explicit TrustedProxies(const std::vector<std::string>& entries);

    bool empty() const { return v4_.empty() && v6_.empty(); }
    const std::vector<std::string>& entries() const { return entries_; }
    bool trusts(const boost::asio::ip::address& peer) const;

    // The player's address: when the peer is a trusted proxy, the one address in X-Real-IP or
    // else the rightmost entry of X-Forwarded-For (the one that the proxy itself added); the
    // peer's when it is not trusted, sent neither header, or sent one that names no address.
    // Empty header values stand for headers not sent.
    std::string clientAddress(const std::string& peer, std::string_view realIp,
                              std::string_view forwardedFor) const;
    // Whether the player reached the proxy over TLS: the peer is trusted and the last entry of
    // its X-Forwarded-Proto is https.
    bool forwardedOverTls(const std::string& peer, std::string_view forwardedProto) const;

  private:
    std::vector<std::string> entries_;
    std::vector<boost::asio::ip::network_v4> v4_;
    std::vector<boost::asio::ip::network_v6> v6_;
};

}  // namespace roulette::server
