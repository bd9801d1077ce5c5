#pragma once

#include <optional>
#include <vector>

#include "server/data/Bet.h"
#include "server/db/Connection.h"
#include "server/rules/Stakes.h"

namespace roulette::server {

// One bet per player and game. A win has a row of its own, held there until it is taken.
class BetTable {
  public:
    // False when the player already has a bet in the game. The stakes are those of bet.stakes.
    static bool insert(Connection& connection, const Bet& bet, const Stakes& stakes,
                       std::int64_t now);
    // Holds the game open for a bet until the transaction ends, so that no server settles it
    // meanwhile; false when it has been settled already.
    static bool holdOpen(Connection& connection, std::int64_t gameId);
    static std::optional<Bet> find(Connection& connection, std::int64_t gameId, std::int64_t uid);
    // The oldest game up to upTo that holds bets and is not settled. Games are settled oldest
    // first, so only those after the newest settled one are looked at.
    static std::optional<std::int64_t> oldestUnsettledGame(Connection& connection,
                                                           std::int64_t upTo);
    // Marks the game settled and writes each winner's win: the winning stakes from the payout
    // table. Returns how many bets it settled (none when the game was settled before, by this
    // process or another).
    static std::int64_t settle(Connection& connection, std::int64_t gameId, unsigned number,
                               std::int64_t now);
    // The player's oldest win not yet taken from a game before beforeGame.
    static std::optional<Bet> oldestHeld(Connection& connection, std::int64_t uid,
                                         std::int64_t beforeGame);
    // False when the win had been taken already.
    static bool markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                          std::int64_t now);

  private:
    static Bet fromRow(const Statement& row);
};

}  // namespace roulette::server
