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
    static std::vector<std::int64_t> unsettledGames(Connection& connection, std::int64_t upTo);
    static std::vector<Bet> unsettledIn(Connection& connection, std::int64_t gameId);
    static void setWin(Connection& connection, std::int64_t gameId, std::int64_t uid,
                       std::int64_t win);
    // The player's oldest win not yet taken from a game before beforeGame.
    static std::optional<Bet> oldestHeld(Connection& connection, std::int64_t uid,
                                         std::int64_t beforeGame);
    static void markTaken(Connection& connection, std::int64_t gameId, std::int64_t uid,
                          std::int64_t now);

  private:
    static Bet fromRow(const Statement& row);
};

}  // namespace roulette::server
