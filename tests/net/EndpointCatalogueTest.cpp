#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/EndpointCatalogue.h"

namespace roulette {

namespace {

struct ExpectedEndpoint {
    RequestSite site;
    std::string path;
    ReplyTest test;
    bool sendsRun;
    std::string failureText;
    bool failureGoesToLobby;
    std::string unreadableText;
    bool unreadableGoesToLobby;
};

const std::string kRead = "roulette/flashreader/roulette_read.php";

const ExpectedEndpoint kExpected[] = {
    {RequestSite::login, "roulette/login.php", ReplyTest::statusOk, false, "Network Error!!!",
     false, "Internet connection error!!!", false},
    {RequestSite::registration, "roulette/registration.php", ReplyTest::statusOk, false,
     "Network Error!!!", false, "Internet connection error!!!", false},
    {RequestSite::logout, "roulette/logout.php", ReplyTest::statusOk, false, "", false, "", false},
    {RequestSite::refreshChips, "roulette/refresh_chips.php", ReplyTest::statusOk, false, "", false,
     "", false},
    {RequestSite::profile, "roulette/profile.php", ReplyTest::statusOk, false, "Netwok error!!!",
     false, "Internet connection error!!!", false},
    {RequestSite::passwordUpdate, "roulette/pwd_update.php", ReplyTest::lowerStatusOk, false,
     "Netwok error!!!", false, "Internet connection error!!!", false},
    {RequestSite::transferChips, "roulette/transfer_chips.php", ReplyTest::statusOk, false,
     "Network error!!!", false, "Internet connection error!!!", false},
    {RequestSite::balanceReport, "roulette/bal_report.php", ReplyTest::statusNotFail, false,
     "Network Error!!!", false, "Internet connection error!!!", false},
    {RequestSite::orderHistory, "roulette/IAB_order_histroy.php", ReplyTest::statusNotFail, false,
     "Network Error!!!", false, "Internet connection error!!!", false},
    {RequestSite::orderPurchase, "roulette/IAB_order_purchase.php", ReplyTest::statusOk, true,
     "Network Error!!!", false, "Internet connection error!!!", false},
    {RequestSite::playNowRead, kRead, ReplyTest::gameData, true, "Network Error!!!", false,
     "Internet connection error!!!", false},
    {RequestSite::gameRead, kRead, ReplyTest::gameData, true, "Network Error!!!", true,
     "Internet connection error!!!", true},
    {RequestSite::gameWrite, "roulette/flashreader/roulette_write.php", ReplyTest::statusOk, true,
     "Network Error!!!", true, "Internet connection error!!!", true},
    {RequestSite::winRead, "roulette/flashreader/roulette_winread.php", ReplyTest::statusOk, true,
     "Netwok error!!!", true, "Internet connection error!!!", true},
    {RequestSite::take, "roulette/flashreader/roulette_take.php", ReplyTest::statusOk, true,
     "Network Error!!!", false, "Internet connection error!!!", true},
};

}  // namespace

TEST(EndpointCatalogue, EverySiteHasItsPathReplyTestRunFieldAndFailureWords) {
    ASSERT_EQ(endpointCatalogue().size(), std::size(kExpected));
    for (const auto& expected : kExpected) {
        const Endpoint& endpoint = endpointFor(expected.site);
        SCOPED_TRACE(std::string(endpoint.name));
        EXPECT_EQ(endpoint.site, expected.site);
        EXPECT_EQ(endpoint.path, expected.path);
        EXPECT_EQ(endpoint.test, expected.test);
        EXPECT_EQ(endpoint.sendsRun, expected.sendsRun);
        EXPECT_EQ(endpoint.onTransportOrSecurityFailure.text, expected.failureText);
        EXPECT_EQ(endpoint.onTransportOrSecurityFailure.backToLobby, expected.failureGoesToLobby);
        EXPECT_EQ(endpoint.onUnreadableReply.text, expected.unreadableText);
        EXPECT_EQ(endpoint.onUnreadableReply.backToLobby, expected.unreadableGoesToLobby);
    }
}

TEST(EndpointCatalogue, FifteenSitesShareFourteenPathsAndHaveDistinctNames) {
    std::set<std::string_view> paths;
    std::set<std::string_view> names;
    for (const auto& endpoint : endpointCatalogue()) {
        paths.insert(endpoint.path);
        names.insert(endpoint.name);
    }
    EXPECT_EQ(endpointCatalogue().size(), 15u);
    EXPECT_EQ(paths.size(), 14u);
    EXPECT_EQ(names.size(), 15u);
}

TEST(EndpointCatalogue, RunGoesExactlyWithTheGameEndpointsAndThePurchaseReport) {
    for (const auto& endpoint : endpointCatalogue()) {
        SCOPED_TRACE(std::string(endpoint.name));
        const bool underGameFolder = endpoint.path.starts_with("roulette/flashreader/");
        const bool purchaseReport = endpoint.path == "roulette/IAB_order_purchase.php";
        EXPECT_EQ(endpoint.sendsRun, underGameFolder || purchaseReport);
    }
}

}  // namespace roulette
