#pragma once

#include <optional>
#include <string_view>

#include "server/data/Player.h"
#include "server/db/Connection.h"

namespace roulette::server {

// Accounts. A balance changes only through the Ledger.
class PlayerTable {
  public:
    // A new account with a balance of 0; nullopt when the user name is taken (in any letter case).
    static std::optional<Player> insert(Connection& connection, std::string_view userName,
                                        std::string_view passwordHash, std::string_view mobile,
                                        std::int64_t now);
    static std::optional<Player> byName(Connection& connection, std::string_view userName);
    static std::optional<Player> byPid(Connection& connection, std::string_view pid);
    static std::optional<Player> byUid(Connection& connection, std::int64_t uid);
    static void setPasswordHash(Connection& connection, std::int64_t uid,
                                std::string_view passwordHash);
    static std::string pidFor(std::int64_t uid);

  private:
    static std::optional<Player> one(Statement& query);
};

}  // namespace roulette::server
