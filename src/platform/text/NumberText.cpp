/*
 * Turns a double into display text by sorting it into cases: the special values and zero first,
 * then whole numbers through long long, then std::to_chars, which picks the shortest digits that
 * read back the same.
 */
#include "platform/text/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace roulette {
namespace {

constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
constexpr double kSmallestPlainMagnitude = 1e-6;
constexpr double kLargestPlainMagnitude = 1e21;

std::string toChars(double value, std::chars_format format) {
    std::array<char, 400> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc()) {
        throw std::logic_error("number does not fit its text buffer");
    }
    // to_chars writes no terminating zero, so the string is cut at the returned end.
    return std::string(buffer.data(), end);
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
    double magnitude = std::fabs(value);
    // Both tests guard the cast: a fraction would lose its tail, and a huge magnitude would not
    // fit long long.
    if (std::trunc(value) == value && magnitude <= kLargestExactInteger) {
        return std::to_string(static_cast<long long>(value));
    }
    if (magnitude >= kSmallestPlainMagnitude && magnitude < kLargestPlainMagnitude) {
        return toChars(value, std::chars_format::fixed);
    }
    return toChars(value, std::chars_format::scientific);
}

}  // namespace roulette
