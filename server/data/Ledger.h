#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "server/data/LedgerEntry.h"
#include "server/db/Connection.h"

namespace roulette::server {

// The only way a balance changes: the update and its ledger row, in the caller's transaction.
class Ledger {
  public:
    static constexpr std::string_view kSignup = "signup";
    static constexpr std::string_view kBet = "bet";
    static constexpr std::string_view kWin = "win";
    static constexpr std::string_view kTransfer = "transfer";
    static constexpr std::string_view kPurchase = "purchase";
    static constexpr std::string_view kHouse = "ROULETTE";

    // Returns the new balance; a Refusal when it would fall below zero.
    static std::int64_t post(Connection& connection, std::int64_t uid, std::string_view kind,
                             std::int64_t amount, std::string_view counterparty,
                             std::string_view reference, std::int64_t now);
    // The player's rows with from <= created_at < to, oldest first.
    static std::vector<LedgerEntry> between(Connection& connection, std::int64_t uid,
                                            std::int64_t from, std::int64_t to);

  private:
    static std::int64_t postInOneStatement(Connection& connection, std::int64_t uid,
                                           std::string_view kind, std::int64_t amount,
                                           std::string_view counterparty,
                                           std::string_view reference, std::int64_t now);
};

}  // namespace roulette::server
