/*
 * Builds responses with WireResponse::json and reads the bytes back through Beast's parser, so the
 * checks concern what arrives on the wire. Each WireCase holds the arguments of one call and
 * doubles as the expected result. The one test body runs for each row of the table at the end,
 * which pairs HTTP 1.0 and 1.1 with both keep-alive values and adds cookies, error statuses, a
 * long body and an empty one.
 */
#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "server/http/WireResponse.h"

namespace roulette::server {
namespace {

namespace http = boost::beast::http;

struct WireCase {
    unsigned status;
    // Beast's encoding, major times ten plus minor: 11 is HTTP/1.1 and 10 is HTTP/1.0.
    unsigned version;
    bool keepAlive;
    std::vector<std::string> cookies;
    bool noStore;
    std::string body;
};

class WireResponses : public ::testing::TestWithParam<WireCase> {};

// Read back by Beast's own parser, the response says what a client must see: status, version,
// whether the connection stays, every header, and the body framed by its length.
TEST_P(WireResponses, readBackAsTheyWereMeant) {
    const WireCase& given = GetParam();
    WireResponse response = WireResponse::json(given.status, given.version, given.keepAlive,
                                               given.cookies, given.noStore, given.body);
    EXPECT_EQ(response.keepAlive, given.keepAlive);

    http::response_parser<http::string_body> parser;
    // Without eager, put() returns once the header is parsed and leaves the body unread, so
    // is_done() would not hold after the single call.
    parser.eager(true);
    boost::beast::error_code error;
    std::size_t used =
        parser.put(boost::asio::buffer(response.text.data(), response.text.size()), error);
    ASSERT_FALSE(error) << error.message() << "\n" << response.text;
    ASSERT_TRUE(parser.is_done()) << response.text;
    // Bytes left over would be taken for the start of the next response on a kept connection.
    EXPECT_EQ(used, response.text.size());

    const auto& message = parser.get();
    EXPECT_EQ(message.result_int(), given.status);
    EXPECT_EQ(message.reason(), http::obsolete_reason(static_cast<http::status>(given.status)));
    EXPECT_EQ(message.version(), given.version);
    // The default depends on the version: 1.1 stays open unless told to close, 1.0 closes unless
    // told to keep alive.
    EXPECT_EQ(message.keep_alive(), given.keepAlive);
    EXPECT_EQ(message[http::field::content_type], "application/json; charset=utf-8");
    EXPECT_EQ(message.count(http::field::cache_control), given.noStore ? 1u : 0u);
    std::vector<std::string> cookies;
    for (auto [field, end] = message.equal_range(http::field::set_cookie); field != end; ++field) {
        cookies.emplace_back(field->value());
    }
    EXPECT_EQ(cookies, given.cookies);
    EXPECT_EQ(message.body(), given.body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WireResponses,
    ::testing::Values(WireCase{200, 11, true, {}, true, R"({"Status":"OK"})"},
                      WireCase{200, 11, false, {}, true, R"({"Status":"OK"})"},
                      WireCase{200, 10, true, {}, true, R"({"Status":"OK"})"},
                      WireCase{200, 10, false, {}, true, R"({"Status":"OK"})"},
                      WireCase{200, 11, true, {"a=1; Path=/", "b=2; HttpOnly"}, true, "{}"},
                      WireCase{404, 11, true, {}, false, std::string(3000, 'x')},
                      WireCase{413, 11, false, {}, false, ""},
                      WireCase{431, 10, false, {}, false, "{}"}));

}  // namespace
}  // namespace roulette::server
