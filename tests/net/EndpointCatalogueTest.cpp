/*
 * Checks the endpoint catalogue as a whole: lookup by site, names and paths, failure texts and the
 * run flag. The expected totals are written out, so adding a site means updating them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/EndpointCatalogue.h"

namespace roulette {

// What each site shows is checked where the player meets it: tests/app/FailureWordsTest.cpp.
TEST(EndpointCatalogue, EverySiteHasItsOwnEntry) {
    // Counts on the values of RequestSite running from 0 without gaps and ending with Take; a
    // catalogued site added after Take makes the size check fail.
    const auto sites = static_cast<std::size_t>(RequestSite::Take) + 1;
    ASSERT_EQ(endpointCatalogue().size(), sites);
    for (std::size_t i = 0; i < sites; ++i) {
        const auto site = static_cast<RequestSite>(i);
        const Endpoint& endpoint = endpointFor(site);
        SCOPED_TRACE(std::string(endpoint.name));
        EXPECT_EQ(endpoint.site, site);
        EXPECT_FALSE(endpoint.name.empty());
        EXPECT_TRUE(endpoint.path.starts_with("roulette/") && endpoint.path.ends_with(".php"));
    }
}

TEST(EndpointCatalogue, ASiteSilentOnOneFailureIsSilentOnTheOther) {
    for (const auto& endpoint : endpointCatalogue()) {
        SCOPED_TRACE(std::string(endpoint.name));
        // Compares emptiness only, so the two texts themselves may differ.
        EXPECT_EQ(endpoint.onTransportOrSecurityFailure.text.empty(),
                  endpoint.onUnreadableReply.text.empty());
    }
}

// Two sites share one path, so a path does not identify a site but a name does.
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
        // The equality works both ways: none of these endpoints may lack run, and no other may
        // send it.
        EXPECT_EQ(endpoint.sendsRun, underGameFolder || purchaseReport);
    }
}

}  // namespace roulette
