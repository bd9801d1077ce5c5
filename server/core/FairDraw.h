#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace roulette::server {

// The provably fair draw. The seed of a game is HMAC-SHA256(secret, decimal game id); its SHA-256
// is published while bets are open, the seed itself once they are closed. The number is the
// seed's first eight bytes, read big-endian, modulo 38 (37 stands for 00).
class FairDraw {
  public:
    using Seed = std::array<unsigned char, 32>;

    explicit FairDraw(std::vector<unsigned char> secret);

    Seed seed(std::int64_t gameId) const;
    std::string seedHex(std::int64_t gameId) const;
    std::string seedHashHex(std::int64_t gameId) const;
    unsigned number(std::int64_t gameId) const;

    static unsigned numberOfSeed(const Seed& seed);
    static std::string hexOf(const Seed& seed);
    static std::string hashHexOf(const Seed& seed);
    static std::string numberKey(unsigned number);

  private:
    std::vector<unsigned char> secret_;
};

}  // namespace roulette::server
