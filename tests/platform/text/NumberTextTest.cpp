/*
 * Checks the conversion of a double to text against a table of exact results. Each row is
 * formatted and compared, and a finite row is also read back to confirm that its text names the
 * same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
    // NaN is not equal to itself, so the non-finite rows are compared as text only.
    if (std::isfinite(value)) {
        // Reads the expected text rather than the output; the comparison above already made the
        // two equal. Negative zero passes because -0.0 == 0.
        EXPECT_EQ(std::stod(text), value);
    }
}

// The rows mark where the format changes: 1e20 is written out in full but 1e21 takes an exponent,
// and 0.000001 stays plain while 1.5e-7 does not. Exponents have at least two digits, as in
// "1.5e-07". Negative zero loses its sign, and 0.1 + 0.2 needs 17 digits to stay distinct from
// 0.3.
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

}  // namespace
}  // namespace roulette
