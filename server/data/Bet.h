#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace roulette::server {

struct Bet {
    std::int64_t gameId = 0;
    std::int64_t uid = 0;
    std::int64_t total = 0;
    std::string stakes;               // JSON object of slot key to stake, non-zero stakes only
    std::optional<std::int64_t> win;  // set when the game is settled
    bool taken = false;
};

}  // namespace roulette::server
