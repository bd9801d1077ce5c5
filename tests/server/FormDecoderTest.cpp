/*
 * Checks how form text becomes an ordered list of decoded pairs, including broken escapes, missing
 * names and repeats.
 */
#include <gtest/gtest.h>

#include "server/core/Form.h"
#include "server/http/FormDecoder.h"

namespace roulette::server {
namespace {

struct FormCase {
    std::string text;
    FormDecoder::Fields fields;
};

class FormDecoding : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormDecoding, givesEveryPairInOrder) {
    FormDecoder::Fields fields;
    FormDecoder::appendFields(GetParam().text, fields);
    EXPECT_EQ(fields, GetParam().fields) << GetParam().text;
}

// A percent sign without two hex digits after it stays as written, a name without a value gets an
// empty one, and a pair without a name is dropped. Only the first equals sign splits, so a=b=c
// gives b=c. The strings with a zero byte need explicit lengths, or they would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormDecoding,
    ::testing::Values(FormCase{"", {}}, FormCase{"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
                      FormCase{"name=J%C3%BCrgen+M%2b%26", {{"name", "J\xC3\xBCrgen M+&"}}},
                      FormCase{"a=%41%4a%4A%zz%4%", {{"a", "AJJ%zz%4%"}}},
                      FormCase{"flag&empty=", {{"flag", ""}, {"empty", ""}}},
                      FormCase{"a=b=c", {{"a", "b=c"}}}, FormCase{"&&=orphan&a=1&", {{"a", "1"}}},
                      FormCase{"%00key=%00", {{std::string("\0key", 4), std::string("\0", 1)}}},
                      FormCase{"red=5&red=5", {{"red", "5"}, {"red", "5"}}}));

TEST(FormDecoding, keepsAPlusInAPathAndRefusesAnExactRepeatInTheForm) {
    // The false turns off reading a plus as a space, which belongs to forms and not to paths.
    EXPECT_EQ(FormDecoder::decoded("/a+b%2Fc", false), "/a+b/c");
    FormDecoder::Fields fields;
    FormDecoder::appendFields("red=5&black=5&red=5", fields);
    EXPECT_EQ(Form(fields).repeatedField(), "red");
}

}  // namespace
}  // namespace roulette::server
