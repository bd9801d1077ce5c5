#pragma once

#include "server/db/Store.h"

namespace roulette::server {

// A PostgreSQL database reached through libpq, which any number of servers may share.
class PostgresStore : public Store {
  public:
    explicit PostgresStore(std::string conninfo) : conninfo_(std::move(conninfo)) {}

    std::unique_ptr<Connection> connect(Connection::Role role) const override;
    std::string description() const override;

  private:
    std::string conninfo_;
};

}  // namespace roulette::server
