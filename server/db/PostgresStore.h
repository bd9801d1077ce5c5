#pragma once

#include "server/db/PostgresLocation.h"
#include "server/db/Store.h"

namespace roulette::server {

// A PostgreSQL database reached through libpq, which any number of servers may share.
class PostgresStore : public Store {
  public:
    explicit PostgresStore(PostgresLocation location) : location_(std::move(location)) {}

    std::unique_ptr<Connection> connect(Connection::Role role) const override;
    std::string description() const override;

  private:
    PostgresLocation location_;
};

}  // namespace roulette::server
