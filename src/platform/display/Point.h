/*
 * Holds an x and y pair of doubles, both zero by default.
 */
#pragma once

namespace roulette {

struct Point {
    double x = 0;
    double y = 0;
};

}  // namespace roulette
