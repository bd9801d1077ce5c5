#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/db/PreparedStatement.h"

namespace roulette::server {

// A prepared statement borrowed from its connection's cache; reset when it goes out of scope.
// Values are bound by position, never spliced into the SQL text.
class Statement {
  public:
    explicit Statement(PreparedStatement& prepared) : prepared_(prepared) {}
    ~Statement() { prepared_.reset(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    template <typename... Values>
    Statement& bind(const Values&... values) {
        int index = 1;
        (bindOne(index++, values), ...);
        return *this;
    }

    // Steps once; true while a row is there to read.
    bool step() { return prepared_.step(); }
    // Runs a statement that returns no rows.
    void run() {
        while (step()) {
        }
    }

    std::int64_t integer(int column) const { return prepared_.integer(column); }
    std::string text(int column) const { return prepared_.text(column); }
    bool isNull(int column) const { return prepared_.isNull(column); }

  private:
    void bindOne(int index, std::int64_t value) { prepared_.bindInteger(index, value); }
    void bindOne(int index, int value) { bindOne(index, static_cast<std::int64_t>(value)); }
    void bindOne(int index, std::string_view value) { prepared_.bindText(index, value); }
    void bindOne(int index, const std::string& value) { bindOne(index, std::string_view(value)); }
    void bindOne(int index, const char* value) { bindOne(index, std::string_view(value)); }

    PreparedStatement& prepared_;
};

}  // namespace roulette::server
