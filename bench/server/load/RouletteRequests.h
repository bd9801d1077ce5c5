#pragma once

#include <cstdint>
#include <string>

namespace roulette::server::load {

struct Account {
    std::string userName;
    std::string pid;     // the player id that identifies the player in game requests
    std::string cookie;  // "roulette_session=..."
};

// The raw HTTP/1.1 requests that the players send, built once and sent many times.
class RouletteRequests {
  public:
    explicit RouletteRequests(std::string host) : host_(std::move(host)) {}

    std::string registration(const std::string& userName, const std::string& password,
                             const std::string& mobile) const;
    std::string login(const std::string& userName, const std::string& password) const;
    std::string gameRead(const Account& account) const;
    // One straight and one even-money stake that vary with the seat, so that wins vary too.
    std::string bet(const Account& account, std::int64_t gameId, int seat) const;
    static std::int64_t betTotal();
    std::string staticFile(const std::string& path) const;

    // A request head whose body (Content-Length bodyBytes) is still to come.
    std::string headOf(const std::string& path, std::size_t bodyBytes) const;

  private:
    std::string post(const std::string& path, const std::string& body,
                     const std::string& cookie) const;

    std::string host_;
};

}  // namespace roulette::server::load
