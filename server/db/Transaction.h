#pragma once

#include "server/db/Connection.h"

namespace roulette::server {

// Rolls back unless committed, so a request that fails half-way writes nothing.
class Transaction {
  public:
    using Mode = Connection::Role;

    Transaction(Connection& connection, Mode mode);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

  private:
    Connection& connection_;
    bool open_ = true;
};

}  // namespace roulette::server
