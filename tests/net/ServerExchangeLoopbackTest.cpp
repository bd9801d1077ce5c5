/*
 * Sends real HTTP requests through curl to a scripted server, so encoding, status codes and
 * delivery over the UI queue are exercised together. A test scripts a reply for a path, sends, and
 * then pumps the queue itself, since that is where the handlers run. What arrives is noted in
 * outcomes, and what the server received is read back from it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/net/CurlHttpClient.h"
#include "support/ScriptedServer.h"

namespace roulette {

namespace {

// Limits each single wait, not the test as a whole.
constexpr auto kPatience = std::chrono::seconds(20);

class ServerExchangeLoopbackTest : public ::testing::Test {
  protected:
    // Runs the UI queue until that many outcomes have arrived; false if they did not come.
    bool awaitOutcomes(std::size_t count = 1) {
        // A dropped reply adds no outcome, so waiting for one here would last until the timeout.
        while (outcomes.size() < count) {
            if (!queue.waitFor(kPatience)) {
                return false;
            }
            queue.runPending();
        }
        return true;
    }

    ExchangeHandlers handlers() {
        return {[this](const std::string& text) { outcomes.push_back("reply:" + text); },
                [this](const std::string&) { outcomes.push_back("transport"); },
                [this](const std::string&) { outcomes.push_back("security"); }};
    }

    ScriptedServer server;
    UiQueue queue;
    // http takes queue and exchange takes http, so the order of these declarations has to stay.
    CurlHttpClient http{queue};
    ServerExchange exchange{http, server.baseAddress()};
    ReplyOwner screen;
    std::vector<std::string> outcomes;
};

}  // namespace

TEST_F(ServerExchangeLoopbackTest, AGameRequestReachesItsPathWithRunAndDecodedFields) {
    server.setReply("roulette/flashreader/roulette_write.php", R"({"Status":"OK","Msg":"Bet in"})");
    // The space, the ampersand and the non-ASCII text arrive intact only if the fields are
    // encoded; run is added by the exchange.
    exchange.send(RequestSite::GameWrite, {{"userid", "P 7&x"}, {"red", "100"}, {"note", "ç€"}},
                  handlers(), screen);
    ASSERT_TRUE(awaitOutcomes());
    ASSERT_EQ(outcomes, (std::vector<std::string>{R"(reply:{"Status":"OK","Msg":"Bet in"})"}));
    const auto requests = server.requestsTo("roulette/flashreader/roulette_write.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("run"), "true");
    EXPECT_EQ(requests[0].field("userid"), "P 7&x");
    EXPECT_EQ(requests[0].field("red"), "100");
    EXPECT_EQ(requests[0].field("note"), "ç€");
}

TEST_F(ServerExchangeLoopbackTest, AReplyThatIsNotJsonArrivesAsTextAndReadsAsUnreadable) {
    server.setReply("roulette/login.php", "<b>Fatal error</b>");
    exchange.send(RequestSite::Login, {{"username", "ann"}}, handlers(), screen);
    ASSERT_TRUE(awaitOutcomes());
    ASSERT_EQ(outcomes, (std::vector<std::string>{"reply:<b>Fatal error</b>"}));
    EXPECT_TRUE(ServerReply::forSite(RequestSite::Login, "<b>Fatal error</b>").unreadable());
    EXPECT_EQ(server.requests()[0].field("run"), std::nullopt);
}

TEST_F(ServerExchangeLoopbackTest, AnHttpErrorOrAnUnknownPathIsATransportFailure) {
    // The body is readable JSON, but status 500 makes it a transport failure; Take has no scripted
    // reply at all. Both outcomes read alike, so their order of arrival does not matter.
    server.setReply("roulette/profile.php", ScriptedServer::Reply{"{}", 500, {}});
    exchange.send(RequestSite::Profile, {}, handlers(), screen);
    exchange.send(RequestSite::Take, {}, handlers(), screen);
    ASSERT_TRUE(awaitOutcomes(2));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"transport", "transport"}));
}

TEST_F(ServerExchangeLoopbackTest, AReplyForAScreenLeftMeanwhileIsDropped) {
    server.setReply("roulette/refresh_chips.php", R"({"Status":"OK","balance":5})");
    exchange.send(RequestSite::RefreshChips, {}, handlers(), screen);
    // Leaving before the queue is pumped makes the result certain, even if the reply is already
    // waiting there.
    screen.leave();
    ASSERT_TRUE(queue.waitFor(kPatience));
    // One task ran and no outcome was noted: the reply was delivered and then dropped.
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace roulette
