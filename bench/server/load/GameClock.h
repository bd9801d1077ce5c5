#pragma once

#include <chrono>
#include <cstdint>

namespace roulette::server::load {

// The server's game schedule, worked out from the same wall clock and the timing flags that the
// benchmark started it with: game n's countdown starts at n x game seconds after the epoch.
struct GameClock {
    std::int64_t bettingSeconds = 75;
    std::int64_t gameSeconds = 95;
    std::int64_t closeSeconds = 10;

    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t currentGame(std::int64_t ms) const {
        std::int64_t offset = ms - bettingSeconds * 1000;
        std::int64_t game = gameSeconds * 1000;
        return (offset >= 0 ? offset / game : -((-offset + game - 1) / game)) + 1;
    }
    std::int64_t startMs(std::int64_t gameId) const { return gameId * gameSeconds * 1000; }
    std::int64_t closeMs(std::int64_t gameId) const {
        return startMs(gameId) + (bettingSeconds - closeSeconds) * 1000;
    }
};

}  // namespace roulette::server::load
