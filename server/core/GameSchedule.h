#pragma once

#include <cstdint>

#include "server/core/GameTiming.h"

namespace roulette::server {

// Game n's countdown starts at n * gameSeconds after the Unix epoch and ends bettingSeconds later.
// From the end of one countdown to the end of the next, the later game is the current one, so a
// player coming back from the spin of game n already joins game n + 1. Pure arithmetic on the
// clock: every process on one database agrees on it without talking to the others.
class GameSchedule {
  public:
    explicit GameSchedule(GameTiming timing);

    const GameTiming& timing() const { return timing_; }

    std::int64_t currentGame(std::int64_t nowMs) const;
    std::int64_t countdownEnd(std::int64_t gameId) const;
    std::int64_t closeTime(std::int64_t gameId) const;
    // Whole seconds left on the current game's countdown (the fraction cut).
    std::int64_t secondsLeft(std::int64_t nowMs) const;
    bool acceptsBets(std::int64_t gameId, std::int64_t nowMs) const;
    bool isDrawn(std::int64_t gameId, std::int64_t nowMs) const;
    std::int64_t lastDrawnGame(std::int64_t nowMs) const;

  private:
    std::int64_t gameMs() const { return timing_.gameSeconds * 1000; }
    std::int64_t bettingMs() const { return timing_.bettingSeconds * 1000; }

    GameTiming timing_;
};

}  // namespace roulette::server
