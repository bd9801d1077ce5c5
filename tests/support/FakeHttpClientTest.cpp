/*
 * Checks that the fake client records what is posted, answers at once or through a queue, and
 * throws for a request that was never sent. The handlers from noting() append a prefixed text to a
 * vector, so its contents show which handler ran, with what and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeHttpClient.h"

namespace roulette {

namespace {

// The handlers hold a reference to seen, so it must outlive every answer, including those still
// queued.
HttpHandlers noting(std::vector<std::string>& seen) {
    return {[&seen](const std::string& text) { seen.push_back("reply:" + text); },
            [&seen](const std::string& why) { seen.push_back("transport:" + why); },
            [&seen](const std::string& why) { seen.push_back("security:" + why); }};
}

}  // namespace

TEST(FakeHttpClient, RecordsEveryRequestWithItsFieldsByName) {
    FakeHttpClient http;
    std::vector<std::string> seen;
    http.postForm("http://h/roulette/login.php", {{"username", " ann "}, {"password", "pw"}},
                  noting(seen));
    http.postForm("http://h/roulette/logout.php", {{"username", "ann"}}, noting(seen));
    ASSERT_EQ(http.requestCount(), 2u);
    EXPECT_EQ(http.request(0).field("username"), " ann ");
    EXPECT_EQ(http.request(0).field("password"), "pw");
    EXPECT_EQ(http.request(0).field("run"), std::nullopt);
    EXPECT_TRUE(http.lastRequest().goesTo("roulette/logout.php"));
    EXPECT_EQ(http.lastIndexTo("roulette/login.php"), 0u);
    EXPECT_EQ(http.lastIndexTo("roulette/profile.php"), std::nullopt);
    EXPECT_EQ(http.unansweredCount(), 2u);
    EXPECT_TRUE(seen.empty());
}

TEST(FakeHttpClient, AnswersRunAtOnceWithoutAQueue) {
    FakeHttpClient http;
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        http.postForm("u", {}, noting(seen));
    }
    http.failSecurity(2, "tls");
    http.reply(0, "{}");
    // The last request is number 2 again, so it now has two answers, request 0 has one and request
    // 1 has none: one remains unanswered below.
    http.failTransportOfLast("down");
    EXPECT_EQ(seen, (std::vector<std::string>{"security:tls", "reply:{}", "transport:down"}));
    EXPECT_EQ(http.unansweredCount(), 1u);
}

TEST(FakeHttpClient, AnswersWaitInTheUiQueueWhenGivenOne) {
    UiQueue queue;
    FakeHttpClient http{queue};
    std::vector<std::string> seen;
    http.postForm("u", {}, noting(seen));
    http.replyToLast("late");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"reply:late"}));
}

TEST(FakeHttpClient, AnsweringARequestThatWasNeverSentIsATestMistake) {
    FakeHttpClient http;
    EXPECT_THROW(http.replyToLast("{}"), std::out_of_range);
    // An index given by the caller is checked in answer(), whereas the line above already fails in
    // lastIndex().
    EXPECT_THROW(http.reply(3, "{}"), std::out_of_range);
}

}  // namespace roulette
