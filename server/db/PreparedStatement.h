#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace roulette::server {

// A statement as its store prepared it: values bound by position from 1, rows read by column
// from 0, and reset for its next use.
class PreparedStatement {
  public:
    virtual ~PreparedStatement() = default;

    virtual void bindInteger(int index, std::int64_t value) = 0;
    virtual void bindText(int index, std::string_view value) = 0;
    // Runs the statement on the first step; true while a row is there to read.
    virtual bool step() = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Drops the rows and the bound values.
    virtual void reset() = 0;
};

}  // namespace roulette::server
