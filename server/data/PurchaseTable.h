#pragma once

#include <vector>

#include "server/data/Purchase.h"
#include "server/db/Connection.h"

namespace roulette::server {

// Credited store orders; the order id is the key, so an order is credited once.
class PurchaseTable {
  public:
    // False when the order id was credited before.
    static bool insert(Connection& connection, const Purchase& purchase);
    static std::vector<Purchase> between(Connection& connection, std::int64_t uid,
                                         std::int64_t from, std::int64_t to);
};

}  // namespace roulette::server
