/*
 * Declares the SQLite form of a prepared statement, which owns its compiled statement and
 * finalizes it on destruction.
 */
#pragma once

#include "server/db/PreparedStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace roulette::server {

class SqliteStatement : public PreparedStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override;
    // A copy would finalize the same statement twice.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view value) override;
    bool step() override;
    std::int64_t integer(int column) const override;
    std::string text(int column) const override;
    bool isNull(int column) const override;
    void reset() override;

  private:
    void check(int code) const;

    // Borrowed for error messages; the connection closes it after destroying its cached
    // statements.
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace roulette::server
