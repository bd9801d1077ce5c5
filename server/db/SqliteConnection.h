#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/db/Connection.h"
#include "server/db/SqliteStatement.h"

namespace roulette::server {

// One SQLite connection in WAL mode with synchronous=FULL, and its cache of prepared statements.
// It is used by one thread at a time, so SQLite's own mutex on it is left out.
class SqliteConnection : public Connection {
  public:
    explicit SqliteConnection(const std::string& path, Role role = Role::Write);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void exec(const std::string& sql) override;
    Statement prepare(const std::string& sql) override;
    int changes() const override;
    void begin(Role role) override;
    bool inTransaction() const override;

    // A deterministic SQL function of one text, for migrations that need the server's own rules.
    using TextFunction = std::string (*)(std::string_view);
    void defineFunction(const char* name, TextFunction function);

  private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> cache_;
};

}  // namespace roulette::server
