#pragma once

#include <string>
#include <string_view>

namespace roulette::server {

// Text as it may stand in a log line: printable UTF-8 kept, every other byte written as \xHH
// (the backslash too, so that no text can pass for an escape). Nothing a client sends can then
// end a line, drive the terminal that shows the log, or reorder what it shows.
class LogText {
  public:
    static void appendEscaped(std::string_view text, std::string& line);
};

}  // namespace roulette::server
