#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/db/Statement.h"

namespace roulette::server {

// One SQLite connection in WAL mode with synchronous=FULL, and its cache of prepared statements.
// It is used by one thread at a time, so SQLite's own mutex on it is left out.
class Connection {
  public:
    enum class Role { Write, Read };

    explicit Connection(const std::string& path, Role role = Role::Write);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL text of several statements unprepared: for the schema, not for requests.
    void exec(const std::string& sql);
    Statement prepare(const std::string& sql);
    // Prepares (once) and runs a statement that returns no rows.
    void run(const std::string& sql) { prepare(sql).run(); }
    // A deterministic SQL function of one text, for migrations that need the server's own rules.
    using TextFunction = std::string (*)(std::string_view);
    void defineFunction(const char* name, TextFunction function);
    std::int64_t lastInsertId() const;
    int changes() const;
    // False once SQLite has ended the transaction on its own, as it does after some errors.
    bool inTransaction() const;

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace roulette::server
