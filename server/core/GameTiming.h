#pragma once

#include <cstdint>

namespace roulette::server {

struct GameTiming {
    std::int64_t bettingSeconds = 75;  // the countdown that the client shows
    std::int64_t gameSeconds = 95;     // one game from the start of its countdown to the next one's
    std::int64_t closeSeconds = 10;    // bets are taken until this many seconds of countdown remain
};

}  // namespace roulette::server
