#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/db/Connection.h"
#include "server/db/Store.h"

namespace roulette::server::test {

// Reads a server's store on its own connection and lists every way in which the money does not
// add up: a balance that is not the sum of its ledger rows, a broken chain of balance_after, a
// bet or a taken win without its ledger row, chips created or lost.
class LedgerAudit {
  public:
    // location: an SQLite file or a PostgreSQL URI, as --db takes it.
    explicit LedgerAudit(const std::string& location);
    ~LedgerAudit();

    std::vector<std::string> problems() const;
    std::int64_t scalar(const std::string& sql) const;
    int schemaVersion() const;
    // SQLite's own check of its file; PostgreSQL keeps its pages whole whatever a server does.
    std::string integrity() const;

  private:
    std::vector<std::vector<std::int64_t>> rows(const std::string& sql, int columns) const;

    std::unique_ptr<Store> store_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace roulette::server::test
