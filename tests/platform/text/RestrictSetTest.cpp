/*
 * Checks the small pattern language that says which characters may be typed into a field. Each
 * case builds a RestrictSet from a pattern, filters a typed text through it and compares what is
 * kept.
 */
#include <gtest/gtest.h>

#include "platform/text/RestrictSet.h"

namespace roulette {
namespace {

struct RestrictCase {
    const char* pattern;
    const char* typed;
    const char* kept;
};

class RestrictSetFilters : public testing::TestWithParam<RestrictCase> {};

TEST_P(RestrictSetFilters, KeepsOnlyTheAllowedCharacters) {
    const RestrictCase& c = GetParam();
    EXPECT_EQ(RestrictSet(c.pattern).filter(c.typed), c.kept) << "pattern " << c.pattern;
}

// An empty pattern allows everything. A caret switches to excluding: at the start it subtracts
// from all characters, so "^0-9" turns "a1b2" into "ab", and later on from what was allowed
// before, so "a-z^q" turns "quick" into "uick". A backslash makes a hyphen or caret literal.
// Ranges work on code points: U+00E9 lies between U+00E0 and U+00FF and passes whole, while "A-Z"
// drops both its bytes.
INSTANTIATE_TEST_SUITE_P(FlashPatterns, RestrictSetFilters,
                         testing::Values(RestrictCase{"", "any thing 1!", "any thing 1!"},
                                         RestrictCase{"a-zA-Z0-9", "Ab c_9!", "Abc9"},
                                         RestrictCase{"0-9", "12a3.4", "1234"},
                                         RestrictCase{"^ ", "no spaces here", "nospaceshere"},
                                         RestrictCase{"a-z^q", "quick", "uick"},
                                         RestrictCase{"^0-9", "a1b2", "ab"},
                                         RestrictCase{"0-9\\-", "12-34", "12-34"},
                                         RestrictCase{"\\^a", "^ab", "^a"},
                                         RestrictCase{"A-Z",
                                                      "\xC3\xA9"
                                                      "AB",
                                                      "AB"},
                                         RestrictCase{"a-z\xC3\xA0-\xC3\xBF", "\xC3\xA9t\xC3\xA9!",
                                                      "\xC3\xA9t\xC3\xA9"}));

}  // namespace
}  // namespace roulette
