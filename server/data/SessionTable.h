#pragma once

#include <optional>
#include <string_view>

#include "server/data/SessionOwner.h"
#include "server/db/Connection.h"

namespace roulette::server {

// Sessions by the SHA-256 of their token; the token itself is never stored.
class SessionTable {
  public:
    static void insert(Connection& connection, std::string_view tokenHash, std::int64_t uid,
                       std::int64_t now, std::int64_t expiresAt);
    static std::optional<SessionOwner> find(Connection& connection, std::string_view tokenHash,
                                            std::int64_t now);
    static void remove(Connection& connection, std::string_view tokenHash);
    // Ends every session of the player but the one kept.
    static void removeOthersOf(Connection& connection, std::int64_t uid,
                               std::string_view keptTokenHash);
    static void purgeExpired(Connection& connection, std::int64_t now);
};

}  // namespace roulette::server
