#pragma once

#include "server/db/Store.h"

namespace roulette::server {

// One SQLite file; the processes on this machine that open it take turns at its write lock.
class SqliteStore : public Store {
  public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}

    std::unique_ptr<Connection> connect(Connection::Role role) const override;
    std::string description() const override { return path_; }

  private:
    std::string path_;
};

}  // namespace roulette::server
