#pragma once

#include "server/db/Connection.h"

namespace roulette::server {

// (number, slot key, multiplier) for every slot and every number it covers.
class PayoutTable {
  public:
    // Rewrites the table from the slot catalogue, in the caller's transaction.
    static void install(Connection& connection);
};

}  // namespace roulette::server
