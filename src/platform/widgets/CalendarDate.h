/*
 * Holds a calendar date as plain numbers, compared field by field.
 */
#pragma once

namespace roulette {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;

    bool operator==(const CalendarDate&) const = default;
};

}  // namespace roulette
