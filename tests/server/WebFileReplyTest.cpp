#include <gtest/gtest.h>

#include <string>

#include "server/http/WebFileReply.h"
#include "server/http/WebRoot.h"

namespace roulette::server {
namespace {

struct Acceptance {
    std::string acceptEncoding;
    std::string coding;
    bool accepted;
};

class AcceptEncoding : public ::testing::TestWithParam<Acceptance> {};

TEST_P(AcceptEncoding, takesACodingUnlessItsQualityIsZero) {
    EXPECT_EQ(WebFileReply::accepts(GetParam().acceptEncoding, GetParam().coding),
              GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AcceptEncoding,
    ::testing::Values(Acceptance{"gzip, deflate, br", "gzip", true},
                      Acceptance{"gzip, deflate, br", "br", true},
                      Acceptance{"deflate", "gzip", false}, Acceptance{"", "gzip", false},
                      Acceptance{"GZip", "gzip", true}, Acceptance{"gzip;q=0", "gzip", false},
                      Acceptance{"gzip; q=0.000", "gzip", false},
                      Acceptance{"gzip;Q=0.0, br", "gzip", false},
                      Acceptance{"gzip;q=0.001", "gzip", true},
                      Acceptance{"gzip;q=0.5, br;q=0", "br", false}, Acceptance{"*", "gzip", true},
                      Acceptance{"*;q=0", "gzip", false}, Acceptance{"gzip;q=0, *", "gzip", false},
                      Acceptance{"br, *;q=0", "gzip", false}, Acceptance{"x-gzip", "gzip", false}));

struct Validator {
    std::string ifNoneMatch;
    bool matched;
};

class IfNoneMatch : public ::testing::TestWithParam<Validator> {};

TEST_P(IfNoneMatch, matchesTheTagInAnyFormOfTheList) {
    EXPECT_EQ(WebFileReply::matches(GetParam().ifNoneMatch, "\"abc123\""), GetParam().matched);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IfNoneMatch,
    ::testing::Values(Validator{"\"abc123\"", true}, Validator{"W/\"abc123\"", true},
                      Validator{"\"x\", \"abc123\"", true}, Validator{"\"x\",W/\"abc123\" ", true},
                      Validator{"*", true}, Validator{"", false}, Validator{"abc123", false},
                      Validator{"\"abc1234\"", false}, Validator{"\"abc12\", \"x\"", false}));

struct Name {
    std::string name;
    bool byContent;
};

class ContentNames : public ::testing::TestWithParam<Name> {};

TEST_P(ContentNames, carryEightOrMoreHexDigitsBeforeTheExtension) {
    EXPECT_EQ(WebRoot::namedByContent(GetParam().name), GetParam().byContent);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ContentNames,
    ::testing::Values(Name{"roulette.3f2a9c1d.wasm", true},
                      Name{"roulette.3f2a9c1d0e4b5a69.data", true}, Name{"a.b.0123abcd.js", true},
                      Name{"roulette.3f2a9c1.wasm", false}, Name{"roulette.3F2A9C1D.wasm", false},
                      Name{"roulette.3f2a9c1g.wasm", false}, Name{"3f2a9c1d.wasm", false},
                      Name{".3f2a9c1d.wasm", false}, Name{"roulette-3f2a9c1d.wasm", false},
                      Name{"index.html", false}, Name{"roulette.wasm.3f2a9c1d", false}));

}  // namespace
}  // namespace roulette::server
