/*
 * Checks how an exchange turns a site and its fields into a request and brings back one outcome,
 * using a fake client whose requests are answered by hand. A ReplyOwner stands for a screen's
 * visit: leaving it, entering it anew or destroying it cuts off the requests sent under it before.
 * Unowned requests are outside that rule. Outcomes collect in a log whose text shows both the
 * handler reached and what it was given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "support/FakeHttpClient.h"

namespace roulette {

namespace {

const std::string kBase = "http://127.0.0.1:8080/";

// Records which outcome reached the site, in order, as "reply:<text>", "transport:<reason>"
// or "security:<reason>".
struct OutcomeLog {
    std::vector<std::string> outcomes;

    // The handlers point back at this log, so it has to stay in place while requests are pending.
    ExchangeHandlers handlers() {
        return {[this](const std::string& text) { outcomes.push_back("reply:" + text); },
                [this](const std::string& why) { outcomes.push_back("transport:" + why); },
                [this](const std::string& why) { outcomes.push_back("security:" + why); }};
    }
};

class ServerExchangeTest : public ::testing::Test {
  protected:
    FakeHttpClient http;
    ServerExchange exchange{http, kBase};
    // Takes replies from the moment it is built; enter() is not needed first.
    ReplyOwner screen;
    OutcomeLog log;
};

}  // namespace

TEST_F(ServerExchangeTest, EachSitePostsToItsPathAppendedToTheBaseAddress) {
    for (const auto& endpoint : endpointCatalogue()) {
        exchange.send(endpoint.site, {}, log.handlers(), screen);
        EXPECT_EQ(http.lastRequest().url, kBase + std::string(endpoint.path));
    }
    EXPECT_EQ(http.request(0).url, "http://127.0.0.1:8080/roulette/login.php");
}

// No slash is inserted: /api and roulette/logout.php join as /apiroulette/logout.php, so the base
// has to bring its own.
TEST_F(ServerExchangeTest, TheBaseAddressIsUsedAsItIs) {
    ServerExchange withoutSlash{http, "http://127.0.0.1:8080/api"};
    withoutSlash.send(RequestSite::Logout, {}, log.handlers(), screen);
    EXPECT_EQ(http.lastRequest().url, "http://127.0.0.1:8080/apiroulette/logout.php");
}

TEST_F(ServerExchangeTest, RunTrueIsAddedOnlyWhereTheSiteSendsIt) {
    for (const auto& endpoint : endpointCatalogue()) {
        SCOPED_TRACE(std::string(endpoint.name));
        exchange.send(endpoint.site, {{"userid", "42"}}, log.handlers(), screen);
        const auto& request = http.lastRequest();
        EXPECT_EQ(request.field("userid"), "42");
        if (endpoint.sendsRun) {
            EXPECT_EQ(request.field("run"), "true");
            // The field count catches an extra field that the lookups by name would miss.
            EXPECT_EQ(request.sentFields.size(), 2u);
        } else {
            EXPECT_EQ(request.field("run"), std::nullopt);
            EXPECT_EQ(request.sentFields.size(), 1u);
        }
    }
}

TEST_F(ServerExchangeTest, EachOutcomeReachesItsOwnHandler) {
    exchange.send(RequestSite::Login, {}, log.handlers(), screen);
    exchange.send(RequestSite::Login, {}, log.handlers(), screen);
    exchange.send(RequestSite::Login, {}, log.handlers(), screen);
    // Requests are numbered from 0 in the order sent, so the three pending ones end in three
    // different ways.
    http.reply(0, R"({"Status":"OK"})");
    http.failTransport(1, "timed out");
    http.failSecurity(2, "cleartext");
    EXPECT_EQ(log.outcomes,
              (std::vector<std::string>{R"(reply:{"Status":"OK"})", "transport:timed out",
                                        "security:cleartext"}));
}

// The first outcome settles the request; later failures and even a second reply are ignored.
TEST_F(ServerExchangeTest, OnlyTheFirstOutcomeOfARequestIsDelivered) {
    exchange.send(RequestSite::Profile, {}, log.handlers(), screen);
    http.replyToLast("{}");
    http.failTransportOfLast();
    http.failSecurityOfLast();
    http.replyToLast("again");
    EXPECT_EQ(log.outcomes, (std::vector<std::string>{"reply:{}"}));
}

TEST_F(ServerExchangeTest, RepliesInAnyOrderReachTheirOwnRequests) {
    std::vector<std::string> seen;
    // site is captured by value because the handlers run after noting has returned, while seen
    // outlives them. The two empty handlers are those for failures.
    auto noting = [&seen](std::string site) {
        return ExchangeHandlers{
            [&seen, site](const std::string&) { seen.push_back(site); }, {}, {}};
    };
    exchange.send(RequestSite::GameWrite, {}, noting("write"), screen);
    exchange.send(RequestSite::WinRead, {}, noting("winread"), screen);
    http.reply(1, "{}");
    http.reply(0, "{}");
    EXPECT_EQ(seen, (std::vector<std::string>{"winread", "write"}));
}

TEST_F(ServerExchangeTest, AReplyArrivingAfterItsScreenWasLeftIsDropped) {
    exchange.send(RequestSite::PlayNowRead, {}, log.handlers(), screen);
    exchange.send(RequestSite::PlayNowRead, {}, log.handlers(), screen);
    screen.leave();
    http.reply(0, R"({"Status":"OK","Msg":"Current game data"})");
    http.failTransport(1);
    EXPECT_TRUE(log.outcomes.empty());
}

TEST_F(ServerExchangeTest, ANewVisitDropsTheRepliesOwedToThePreviousOne) {
    exchange.send(RequestSite::TransferChips, {}, log.handlers(), screen);
    // Entering again without leaving is enough to start a new visit, so request 0 is dropped and
    // request 1 is heard.
    screen.enter();
    exchange.send(RequestSite::TransferChips, {}, log.handlers(), screen);
    http.reply(0, "first visit");
    http.reply(1, "second visit");
    EXPECT_EQ(log.outcomes, (std::vector<std::string>{"reply:second visit"}));
}

// The log still exists when the reply comes, so it is the end of page alone that keeps the handler
// from running.
TEST_F(ServerExchangeTest, AReplyOutlivingItsOwnerIsDropped) {
    {
        ReplyOwner page;
        exchange.send(RequestSite::BalanceReport, {}, log.handlers(), page);
    }
    http.replyToLast("[]");
    EXPECT_TRUE(log.outcomes.empty());
}

TEST_F(ServerExchangeTest, TheLogoutIsHandledAfterEveryScreenWasLeft) {
    exchange.send(RequestSite::RefreshChips, {}, log.handlers(), screen);
    exchange.sendUnowned(RequestSite::Logout, {{"username", "7"}}, log.handlers());
    screen.leave();
    http.reply(0, "refresh");
    http.reply(1, "logout");
    EXPECT_EQ(log.outcomes, (std::vector<std::string>{"reply:logout"}));
}

// Given a queue, the fake client only posts its replies. The owner is left after they came in but
// before they are handled, so ownership has to be judged when the queued task runs; judged on
// arrival, game would be delivered too. Both tasks run, and one of them does nothing.
TEST_F(ServerExchangeTest, AnOwnerLeftWhileItsReplyWaitsInTheUiQueueStillDropsIt) {
    UiQueue queue;
    FakeHttpClient queuedHttp{queue};
    ServerExchange queuedExchange{queuedHttp, kBase};
    queuedExchange.send(RequestSite::GameRead, {}, log.handlers(), screen);
    queuedExchange.sendUnowned(RequestSite::Logout, {}, log.handlers());
    queuedHttp.reply(0, "game");
    queuedHttp.reply(1, "logout");
    EXPECT_TRUE(log.outcomes.empty());
    screen.leave();
    EXPECT_EQ(queue.runPending(), 2);
    EXPECT_EQ(log.outcomes, (std::vector<std::string>{"reply:logout"}));
}

// Calling an empty std::function throws std::bad_function_call, so a handler has to be looked at
// before it is called.
TEST_F(ServerExchangeTest, AHandlerLeftEmptyIsSkipped) {
    exchange.send(RequestSite::Logout, {}, ExchangeHandlers{}, screen);
    EXPECT_NO_THROW(http.replyToLast("{}"));
}

}  // namespace roulette
