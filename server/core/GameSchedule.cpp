/*
 * Computes the whole game timetable from the clock and the timing alone, so no state is kept
 * between calls. The constructor's checks ensure that the game length, used as a divisor, is above
 * zero.
 */
#include "server/core/GameSchedule.h"

#include <stdexcept>

namespace roulette::server {

namespace {

// Rounds down where C++ division rounds towards zero: -30000 / 60000 gives -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

GameSchedule::GameSchedule(GameTiming timing) : timing_(timing) {
    if (timing_.closeSeconds < 0 || timing_.bettingSeconds <= timing_.closeSeconds) {
        throw std::invalid_argument("betting must last longer than the close margin");
    }
    if (timing_.gameSeconds < timing_.bettingSeconds) {
        throw std::invalid_argument("a game cannot be shorter than its betting time");
    }
}

std::int64_t GameSchedule::currentGame(std::int64_t nowMs) const {
    // With gameMs 60000 and bettingMs 40000, time 100000 gives game 2, exactly when the countdown
    // of game 1 ends.
    return floorDiv(nowMs - bettingMs(), gameMs()) + 1;
}

std::int64_t GameSchedule::countdownEnd(std::int64_t gameId) const {
    return gameId * gameMs() + bettingMs();
}

std::int64_t GameSchedule::closeTime(std::int64_t gameId) const {
    return countdownEnd(gameId) - timing_.closeSeconds * 1000;
}

std::int64_t GameSchedule::secondsLeft(std::int64_t nowMs) const {
    return (countdownEnd(currentGame(nowMs)) - nowMs) / 1000;
}

bool GameSchedule::acceptsBets(std::int64_t gameId, std::int64_t nowMs) const {
    return gameId == currentGame(nowMs) && nowMs < closeTime(gameId);
}

// Compares with the current game first: a game id from a request may be far enough off that its
// times overflow.
bool GameSchedule::isDrawn(std::int64_t gameId, std::int64_t nowMs) const {
    std::int64_t current = currentGame(nowMs);
    return gameId < current || (gameId == current && nowMs >= closeTime(gameId));
}

std::int64_t GameSchedule::lastDrawnGame(std::int64_t nowMs) const {
    std::int64_t current = currentGame(nowMs);
    // Between its close time and its countdown end, the current game is already drawn.
    return isDrawn(current, nowMs) ? current : current - 1;
}

}  // namespace roulette::server
