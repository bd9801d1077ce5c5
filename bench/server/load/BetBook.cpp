/*
 * Combines separately kept records into one: merging bet books appends, so a bet in both is held
 * twice, while merging tallies adds up the counts of equal messages.
 */
#include "BetBook.h"

#include <algorithm>

namespace roulette::server::load {

void BetBook::merge(const BetBook& other) {
    bets_.insert(bets_.end(), other.bets_.begin(), other.bets_.end());
}

std::size_t BetBook::count(BetOutcome outcome) const {
    return static_cast<std::size_t>(std::count_if(
        bets_.begin(), bets_.end(), [&](const OfferedBet& bet) { return bet.outcome == outcome; }));
}

void RefusalTally::merge(const RefusalTally& other) {
    for (const auto& [message, count] : other.counts_) {
        counts_[message] += count;
    }
}

std::size_t RefusalTally::total() const {
    std::size_t sum = 0;
    for (const auto& [message, count] : counts_) {
        sum += count;
    }
    return sum;
}

std::string RefusalTally::summary(std::size_t most) const {
    std::vector<std::pair<std::string, std::size_t>> ranked(counts_.begin(), counts_.end());
    // The map orders by message, so a sort by count is needed; equal counts come in no fixed
    // order. Counts A 2, B 5, C 1 with most = 2 give "B x5; A x2".
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < ranked.size() && i < most; ++i) {
        text += (i ? "; " : "") + ranked[i].first + " x" + std::to_string(ranked[i].second);
    }
    return text;
}

}  // namespace roulette::server::load
