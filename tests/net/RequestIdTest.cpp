/*
 * Checks the shape of the request ids and, as a set keeps equal strings once, that a thousand of
 * them hold no repeat.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "net/RequestId.h"

namespace roulette {

TEST(RequestId, IsThirtyTwoLowerCaseHexDigitsNeverTheSameTwice) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        std::string id = RequestId::fresh();
        ASSERT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace roulette
