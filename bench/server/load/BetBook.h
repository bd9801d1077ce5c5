#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace roulette::server::load {

enum class BetOutcome { Accepted, Refused, Unanswered };

struct OfferedBet {
    std::string pid;
    std::int64_t gameId;
    BetOutcome outcome;
};

// Every bet that the benchmark offered and what the server answered, to hold against the
// bets that the database holds afterwards.
class BetBook {
  public:
    void add(OfferedBet bet) { bets_.push_back(std::move(bet)); }
    void merge(const BetBook& other);
    const std::vector<OfferedBet>& bets() const { return bets_; }
    std::size_t count(BetOutcome outcome) const;
    void forget() { bets_.clear(); }

  private:
    std::vector<OfferedBet> bets_;
};

// Refusals by their message, to show why bets were refused.
class RefusalTally {
  public:
    void add(const std::string& message) { ++counts_[message]; }
    void merge(const RefusalTally& other);
    std::size_t total() const;
    // "Betting for this game is closed. 12, ..." with the most frequent first.
    std::string summary(std::size_t most = 3) const;

  private:
    std::map<std::string, std::size_t> counts_;
};

}  // namespace roulette::server::load
