/*
 * Feeds DropRule::landingIndex small hand-made tile lists. Of the tiles whose area the chip meets,
 * the one with its anchor nearest the chip's centre wins.
 */
#include <gtest/gtest.h>

#include "table/DropRule.h"

namespace roulette {
namespace {

TEST(DropRule, PicksTheNearestAnchorAmongOverlappingTiles) {
    const std::vector<TileShape> tiles{
        {{10, 10}, {0, 0, 20, 20}},
        {{30, 10}, {20, 0, 20, 20}},
        {{12, 12}, {100, 100, 10, 10}},  // nearest anchor, but its area is elsewhere
    };
    EXPECT_EQ(DropRule::landingIndex(tiles, {14, 0, 10, 10}), 0u);  // centre 19: 9 vs 11
    EXPECT_EQ(DropRule::landingIndex(tiles, {16, 0, 10, 10}), 1u);  // centre 21: 11 vs 9
}

TEST(DropRule, BreaksTiesByRegistrationOrder) {
    const std::vector<TileShape> tiles{{{10, 10}, {0, 0, 20, 20}}, {{30, 10}, {20, 0, 20, 20}}};
    // The centre is (20, 10), 10 away from both anchors, so list order alone decides.
    const Rect chipOnTheBorder{15, 5, 10, 10};
    EXPECT_EQ(DropRule::landingIndex(tiles, chipOnTheBorder), 0u);
    const std::vector<TileShape> swapped{tiles[1], tiles[0]};
    EXPECT_EQ(DropRule::landingIndex(swapped, chipOnTheBorder), 0u);
}

TEST(DropRule, TouchingEdgesCountAsOverlapAndNoOverlapIsNoLanding) {
    const std::vector<TileShape> tiles{{{10, 10}, {0, 0, 20, 20}}};
    EXPECT_EQ(DropRule::landingIndex(tiles, {20, 20, 5, 5}), 0u);
    // The area ends at x = 20, so this chip misses it by 0.5; the one above shares just the point
    // (20, 20).
    EXPECT_EQ(DropRule::landingIndex(tiles, {20.5, 0, 5, 5}), std::nullopt);
    EXPECT_EQ(DropRule::landingIndex({}, {0, 0, 5, 5}), std::nullopt);
}

}  // namespace
}  // namespace roulette
