#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roulette::server::test {

// Reads a server's database file on its own connection and lists every way in which the money
// does not add up: a balance that is not the sum of its ledger rows, a broken chain of
// balance_after, a bet or a taken win without its ledger row, chips created or lost.
class LedgerAudit {
  public:
    explicit LedgerAudit(std::string databasePath);

    std::vector<std::string> problems() const;
    std::int64_t scalar(const std::string& sql) const;
    std::string integrity() const;

  private:
    std::string path_;
};

}  // namespace roulette::server::test
