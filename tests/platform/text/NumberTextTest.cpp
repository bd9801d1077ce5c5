/*
 * Checks the text formatNumber gives for a double, first against tables of chosen values and then
 * against the standard library on many random ones. The tables fix the spelling of special values
 * and the points where the notation changes; the random run uses standardShortest as its second
 * opinion.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/text/NumberText.h"

namespace roulette {
namespace {

struct NumberCase {
    double value;
    const char* text;
};

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, GivesTheShortestTextThatReadsBackTheSame) {
    const auto& [value, text] = GetParam();
    EXPECT_EQ(formatNumber(value), text);
    // NaN is not equal to itself, so only finite values are read back. Negative zero passes
    // because it compares equal to 0.
    if (std::isfinite(value)) {
        EXPECT_EQ(std::stod(text), value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumber,
    ::testing::Values(NumberCase{0, "0"}, NumberCase{-0.0, "0"}, NumberCase{5, "5"},
                      NumberCase{-3, "-3"}, NumberCase{6000, "6000"}, NumberCase{0.1, "0.1"},
                      NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{2.5, "2.5"},
                      NumberCase{-12.75, "-12.75"}, NumberCase{1e15, "1000000000000000"},
                      NumberCase{9007199254740992.0, "9007199254740992"},
                      NumberCase{1e20, "100000000000000000000"}, NumberCase{1e21, "1e+21"},
                      NumberCase{0.000001, "0.000001"}, NumberCase{1.5e-7, "1.5e-07"},
                      NumberCase{4294967295.0, "4294967295"},
                      NumberCase{std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
                      NumberCase{std::nan(""), "NaN"},
                      NumberCase{std::numeric_limits<double>::infinity(), "Infinity"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

// Fixed notation holds from 1e-6 up to just below 1e21. Whole numbers in that range show their
// exact digits: 2 to the 60th ends in 6976 and is not rounded to 7000.
INSTANTIATE_TEST_SUITE_P(
    Edges, FormatNumber,
    ::testing::Values(NumberCase{1.5e-5, "0.000015"}, NumberCase{-1.5e-5, "-0.000015"},
                      NumberCase{0.0001, "0.0001"}, NumberCase{1.2345e-6, "0.0000012345"},
                      NumberCase{1e-7, "1e-07"},
                      NumberCase{2.2250738585072014e-308, "2.2250738585072014e-308"},
                      NumberCase{-2.5e300, "-2.5e+300"},
                      NumberCase{1152921504606846976.0, "1152921504606846976"},
                      NumberCase{-1152921504606846976.0, "-1152921504606846976"},
                      NumberCase{9.999999999999999e20, "999999999999999868928"},
                      NumberCase{2251799813685248.5, "2251799813685248.5"},
                      NumberCase{123456789.125, "123456789.125"}));

std::string standardShortest(double value) {
    const double magnitude = std::fabs(value);
    // Up to 2 to the 53rd a whole number goes through an integer, which also turns -0.0 into "0"
    // where to_chars would write "-0".
    if (std::trunc(value) == value && magnitude <= 9007199254740992.0) {
        return std::to_string(static_cast<long long>(value));
    }
    const auto format = magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    // to_chars writes no terminator, so the end comes from result.ptr.
    return std::string(buffer.data(), result.ptr);
}

// The host's standard library prints the shortest text too; the two agree on any bit pattern.
TEST(FormatNumberAgainstTheStandardLibrary, AgreesOnRandomDoubles) {
    // The fixed seed gives the same values on every run.
    std::mt19937_64 bits(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t pattern = bits();
        double value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        // Plain bit patterns mostly have huge or tiny exponents. Every second value is instead a
        // 24-bit number scaled by 2 to the power of -100 to 59, which brings in many
        // fixed-notation cases and both limits.
        if (i % 2 == 1) {
            value = std::ldexp(static_cast<double>(pattern >> 40),
                               static_cast<int>(pattern % 160) - 100);
        }
        // Some patterns are NaN or infinity, which standardShortest doesn't spell the same way.
        if (std::isfinite(value)) {
            ASSERT_EQ(formatNumber(value), standardShortest(value)) << "bits " << pattern;
        }
    }
}

}  // namespace
}  // namespace roulette
