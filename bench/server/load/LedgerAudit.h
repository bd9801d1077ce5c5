#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BetBook.h"

namespace roulette::server::load {

// Reads a server's store (an SQLite file or a PostgreSQL database) after a run and holds it against
// what the players were told: every balance is its ledger's sum, every bet has one debit, every
// accepted bet is stored and no refused one is, every settled win is what the draw pays, and no
// chip was made or lost.
class LedgerAudit {
  public:
    struct Finding {
        std::string what;
        bool passed;
        std::string detail;
    };

    // store: as --db takes it.
    LedgerAudit(std::string store, std::int64_t signupGrant);

    std::vector<Finding> check(const BetBook& book) const;
    // The findings as lines under a heading that names the database.
    std::string report(const BetBook& book) const;

  private:
    std::string store_;
    std::int64_t signupGrant_;
};

}  // namespace roulette::server::load
