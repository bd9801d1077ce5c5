#pragma once

#include <cstdint>
#include <string>

namespace roulette::bench {

// Writes a day's worth of ledger rows for one player straight into the server's SQLite file,
// as pairs of transfers in and out that leave the balance as it was.
class LedgerSeed {
  public:
    // The rows are spread over the day from dayStartMs on, with amounts that vary. Empty on
    // success, else the reason.
    static std::string write(const std::string& databaseFile, const std::string& userName, int rows,
                             std::int64_t dayStartMs);
};

}  // namespace roulette::bench
