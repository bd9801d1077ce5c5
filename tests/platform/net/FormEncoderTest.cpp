/*
 * Checks that form fields are percent-encoded byte by byte in the order given, with a space
 * written as %20 and not as a plus.
 */
#include <gtest/gtest.h>

#include "platform/net/FormEncoder.h"

namespace roulette {
namespace {

TEST(FormEncoder, EscapesEverythingButUnreservedCharactersAndKeepsTheOrder) {
    EXPECT_EQ(encodeForm({{"b", "1"}, {"a", "x y"}, {"k&=", "a&b=c+d%"}, {"u", "é"}, {"e", ""}}),
              "b=1&a=x%20y&k%26%3D=a%26b%3Dc%2Bd%25&u=%C3%A9&e=");
    EXPECT_EQ(encodeForm({}), "");
    EXPECT_EQ(encodeForm({{"safe", "AZaz09-._~"}}), "safe=AZaz09-._~");
}

}  // namespace
}  // namespace roulette
