#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace roulette::server {

// A prepared statement borrowed from its connection's cache; reset when it goes out of scope.
// Values are bound by position, never spliced into the SQL text.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* stmt);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Values>
    Statement& bind(const Values&... values) {
        int index = 1;
        (bindOne(index++, values), ...);
        return *this;
    }

    // Steps once; true while a row is there to read.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    void bindOne(int index, std::int64_t value);
    void bindOne(int index, int value) { bindOne(index, static_cast<std::int64_t>(value)); }
    void bindOne(int index, std::string_view value);
    void bindOne(int index, const std::string& value) { bindOne(index, std::string_view(value)); }
    void bindOne(int index, const char* value) { bindOne(index, std::string_view(value)); }
    void check(int code) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace roulette::server
