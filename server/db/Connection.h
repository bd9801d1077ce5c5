#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/db/Statement.h"

namespace roulette::server {

// One SQLite connection in WAL mode with synchronous=FULL, and its cache of prepared statements.
class Connection {
  public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const std::string& sql);
    Statement prepare(const std::string& sql);
    std::int64_t lastInsertId() const;
    int changes() const;

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace roulette::server
