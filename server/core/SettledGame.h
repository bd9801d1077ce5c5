#pragma once

#include <cstdint>
#include <functional>

namespace roulette::server {

// One game whose bets the settler has just settled.
struct SettledGame {
    std::int64_t gameId = 0;
    std::int64_t bets = 0;
    double millis = 0;  // from the start of its settlement to its commit
};

using SettlementObserver = std::function<void(const SettledGame&)>;

}  // namespace roulette::server
