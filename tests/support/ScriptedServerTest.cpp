/*
 * Drives the scripted server with a real httplib client over loopback, to check its replies, its
 * record of requests and its base address. The fixture is built anew for each test, so no scripted
 * reply or recorded request carries over.
 */
#include <gtest/gtest.h>

#include "support/ScriptedServer.h"

namespace roulette {

class ScriptedServerTest : public ::testing::Test {
  protected:
    // Must stay above client: members are initialised in this order, and client needs the port.
    ScriptedServer server;
    httplib::Client client{"127.0.0.1", server.port()};
};

TEST_F(ScriptedServerTest, AnswersAScriptedPathWithItsText) {
    server.setReply("roulette/login.php", R"({"Status":"OK"})");
    const auto result =
        client.Post("/roulette/login.php", "username=ann", "application/x-www-form-urlencoded");
    // A result without a response is false, and the lines below dereference it.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"Status":"OK"})");
}

TEST_F(ScriptedServerTest, RecordsTheDecodedFormFieldsOfEachRequest) {
    server.setReply("roulette/transfer_chips.php", "{}");
    ASSERT_TRUE(client.Post("/roulette/transfer_chips.php", "sender=7&note=a+b%26c&run=true",
                            "application/x-www-form-urlencoded"));
    const auto requests = server.requestsTo("roulette/transfer_chips.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("sender"), "7");
    // The plus decodes to a space and %26 to an ampersand, which unescaped would have ended the
    // field.
    EXPECT_EQ(requests[0].field("note"), "a b&c");
    EXPECT_EQ(requests[0].field("run"), "true");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
}

TEST_F(ScriptedServerTest, AnUnscriptedPathIsNotFound) {
    const auto result =
        client.Post("/roulette/profile.php", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ScriptedServerTest, AScriptedReplyCarriesItsStatusAndHeaders) {
    // Scripted with the leading slash, unlike the tests above, and still found.
    server.setReply("/roulette/logout.php",
                    ScriptedServer::Reply{"oops", 500, {{"Set-Cookie", "sid=1; HttpOnly"}}});
    const auto result =
        client.Post("/roulette/logout.php", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->get_header_value("Set-Cookie"), "sid=1; HttpOnly");
}

TEST_F(ScriptedServerTest, TheBaseAddressTakesTheCataloguePathsAsTheyAre) {
    EXPECT_EQ(server.baseAddress(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");
}

}  // namespace roulette
