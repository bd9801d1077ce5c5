#pragma once

#include "server/db/Connection.h"

namespace roulette::server {

// The versioned schema: PRAGMA user_version counts the migrations applied to the file.
class Schema {
  public:
    static int latestVersion();
    // Brings the file up to the given version (the latest unless told); refuses a file made by
    // a newer server.
    static void migrate(Connection& connection, int version = latestVersion());
};

}  // namespace roulette::server
