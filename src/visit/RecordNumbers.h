#pragma once

#include <cstdint>
#include <limits>

namespace roulette {

// A number the record does not hold yet.
inline constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// A real stored into a 32-bit unsigned field: the fraction dropped, wrapped modulo 2^32.
std::uint32_t toUnsigned(double value);

}  // namespace roulette
