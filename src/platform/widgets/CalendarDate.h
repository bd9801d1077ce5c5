/*
 * Holds a plain date whose member order makes comparisons run chronologically.
 */
#pragma once

#include <compare>

namespace roulette {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;

    auto operator<=>(const CalendarDate&) const = default;
};

}  // namespace roulette
