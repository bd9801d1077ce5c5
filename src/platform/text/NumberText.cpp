#include "platform/text/NumberText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>

namespace roulette {
namespace {

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
constexpr double kSmallestPlainMagnitude = 1e-6;
constexpr double kLargestPlainMagnitude = 1e21;

// fmt's shortest text writes magnitudes under 1e-4 with an exponent ("1.5e-05"); the same digits
// in plain decimals.
std::string plainDecimals(const std::string& shortest) {
    const std::size_t exponentAt = shortest.find('e');
    if (exponentAt == std::string::npos) {
        return shortest;
    }
    const bool negative = shortest.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (shortest[i] != '.') {
            digits += shortest[i];
        }
    }
    const int exponent = std::stoi(shortest.substr(exponentAt + 1));
    const auto leadingZeros = static_cast<std::size_t>(-exponent - 1);
    return (negative ? "-0." : "0.") + std::string(leadingZeros, '0') + digits;
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (value == 0) {
        return "0";
    }
    const double magnitude = std::fabs(value);
    const bool whole = std::trunc(value) == value;
    if (whole && magnitude <= kLargestExactInteger) {
        return std::to_string(static_cast<long long>(value));
    }
    if (magnitude >= kSmallestPlainMagnitude && magnitude < kLargestPlainMagnitude) {
        // Past 2^53 the exact whole value is as short as any other text that reads back the same.
        return whole ? fmt::format("{:.0f}", value) : plainDecimals(fmt::format("{}", value));
    }
    return fmt::format("{}", value);
}

}  // namespace roulette
