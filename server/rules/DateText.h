#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace roulette::server {

// Days and times of the reports, in UTC.
class DateText {
  public:
    // "YYYY-MM-DD" to the millisecond range [start of day, start of next day).
    static std::optional<std::pair<std::int64_t, std::int64_t>> dayRange(std::string_view text);
    // "YYYY-MM-DD HH:MM:SS".
    static std::string dateTime(std::int64_t millis);
};

}  // namespace roulette::server
