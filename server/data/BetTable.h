#pragma once

#include <optional>
#include <vector>

#include "server/data/Bet.h"
#include "server/db/Connection.h"

namespace roulette::server {

// One bet per player and game; a win is held on its row until it is taken.
class BetTable {
  public:
    // False when the player already has a bet in the game.
    static bool insert(Connection& connection, const Bet& bet, std::int64_t now);
    static std::optional<Bet> find(Connection& connection, std::int64_t gameId, std::int64_t uid);
    // The oldest game up to upTo that holds a bet without its win worked out.
    static std::optional<std::int64_t> oldestUnsettledGame(Connection& connection,
                                                           std::int64_t upTo);
    // Sets the win of every bet of the game not settled yet, from the payout table, in one
    // statement; returns how many bets it settled (none when the game was settled before).
    static std::int64_t settle(Connection& connection, std::int64_t gameId, unsigned number);
    // The player's oldest win not yet taken from a game before beforeGame.
    static std::optional<Bet> oldestHeld(Connection& connection, std::int64_t uid,
                                         std::int64_t beforeGame);
    static void markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                          std::int64_t now);

  private:
    static Bet fromRow(const Statement& row);
};

}  // namespace roulette::server
