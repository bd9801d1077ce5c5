/*
 * Turns a UTC calendar day into a range of epoch milliseconds, and an epoch time into readable
 * text. Parsing checks the shape first, then the digits, then the calendar, and gives nullopt at
 * the first failure.
 */
#include "server/rules/DateText.h"

#include <chrono>
#include <cstdio>

#include "server/rules/WholeNumber.h"

namespace roulette::server {

std::optional<std::pair<std::int64_t, std::int64_t>> DateText::dayRange(std::string_view text) {
    using namespace std::chrono;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    auto y = WholeNumber::parse(text.substr(0, 4));
    auto m = WholeNumber::parse(text.substr(5, 2));
    auto d = WholeNumber::parse(text.substr(8, 2));
    if (!y || !m || !d) {
        return std::nullopt;
    }
    year_month_day day{year(static_cast<int>(*y)), month(static_cast<unsigned>(*m)),
                       std::chrono::day(static_cast<unsigned>(*d))};
    // Refuses days that the calendar lacks, such as 2023-02-29 or a month 13, which the digit
    // checks let through.
    if (!day.ok()) {
        return std::nullopt;
    }
    std::int64_t start = duration_cast<milliseconds>(sys_days(day).time_since_epoch()).count();
    // For example, 1970-01-02 gives 86400000 and 172800000.
    return std::make_pair(start, start + 24LL * 3600 * 1000);
}

std::string DateText::dateTime(std::int64_t millis) {
    using namespace std::chrono;
    sys_time<milliseconds> time{milliseconds(millis)};
    // Rounds towards the past, so that times before 1970 keep their own day: -1 becomes 1969-12-31
    // 23:59:59, where truncation would pick 1970-01-01.
    auto dayStart = floor<days>(time);
    year_month_day day{dayStart};
    hh_mm_ss clock{floor<seconds>(time - dayStart)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace roulette::server
