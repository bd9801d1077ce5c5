/*
 * Converts a double to a 32-bit unsigned number, with NaN and the infinities giving 0.
 */
#include "visit/RecordNumbers.h"

#include <cmath>

namespace roulette {

std::uint32_t toUnsigned(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double kTwoTo32 = 4294967296.0;
    double wrapped = std::fmod(std::trunc(value), kTwoTo32);
    // fmod keeps the sign, so -1 has to be lifted to 4294967295 before the cast.
    if (wrapped < 0) {
        wrapped += kTwoTo32;
    }
    return static_cast<std::uint32_t>(wrapped);
}

}  // namespace roulette
