#pragma once

#include "server/db/Connection.h"

namespace roulette::server {

// The versioned schema, the same versions on either store: SQLite counts them in PRAGMA
// user_version, PostgreSQL in the table schema_version.
class Schema {
  public:
    static int latestVersion();
    // The version that the store holds now (0 when empty).
    static int version(Connection& connection);
    // Brings the store up to the given version (the latest unless told); refuses a store made
    // by a newer server.
    static void migrate(Connection& connection, int version = latestVersion());
};

}  // namespace roulette::server
