/*
 * Checks where the table puts its bets and which bet a dropped chip lands on. Cells are the drawn
 * boxes, while tiles pair a catalogue slot with an anchor point and a landing area. The first
 * tests tie the anchors to the cells, then chips of several sizes are dropped at sampled points
 * and landingTile must choose the expected slot. Points reach landingTile through chipAt, which
 * turns a centre into the chip's rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "table/SlotCatalogue.h"
#include "table/TableGeometry.h"
#include "table/WheelNumbers.h"

namespace roulette {
namespace {

// Being level with a side is not enough, since a point far along the same line would pass; it must
// also lie within the closed rectangle. Comparisons are exact, so anchors have to be computed to
// the same doubles as the cell edges.
bool onEdgeOf(Point p, const Rect& r) {
    const bool insideClosed = p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom();
    const bool onBorder = p.x == r.x || p.x == r.right() || p.y == r.y || p.y == r.bottom();
    return insideClosed && onBorder;
}

// Needs one vertical and one horizontal side at once, which already puts the point on the
// rectangle.
bool isCornerOf(Point p, const Rect& r) {
    return (p.x == r.x || p.x == r.right()) && (p.y == r.y || p.y == r.bottom());
}

// Builds the chip's rectangle around its centre: centre (100, 100) and size 40 give {80, 80, 40,
// 40}.
Rect chipAt(Point centre, double size) {
    return {centre.x - size / 2, centre.y - size / 2, size, size};
}

// Holds a default geometry, built anew for each test. cellOf gives the drawn box of a number and
// tileOf the tile of a slot key; both dereference the lookup directly, so they must be given keys
// that exist.
class TableGeometryTest : public ::testing::Test {
  protected:
    const Rect& cellOf(unsigned number) const {
        return geometry.cell(WheelNumbers::numberKey(number))->rect;
    }
    const TableTile& tileOf(std::string_view key) const { return *geometry.tile(key); }

    TableGeometry geometry;
};

TEST_F(TableGeometryTest, DefaultTableFitsTheStageWidthBelowTheWheel) {
    const Rect bounds = geometry.bounds();
    EXPECT_EQ(bounds.w, 1000);
    EXPECT_EQ(bounds.h, 330);
}

TEST_F(TableGeometryTest, RegistersTheWireSlotsInIndexOrderThenTheBoardOnlySplits) {
    const auto& tiles = geometry.tiles();
    ASSERT_EQ(tiles.size(), 161u);
    for (int i = 0; i < SlotCatalogue::kWireSlotCount; ++i) {
        // Compares addresses: a tile points at the catalogue's own entry rather than at a copy,
        // and tile i belongs to wire slot i.
        EXPECT_EQ(tiles[i].slot, &SlotCatalogue::wireSlots()[i]);
    }
    // The wire slots take 0 to 158, so the board-only pair starts at 159. Registration order
    // matters because it settles ties in landingTile.
    EXPECT_EQ(tiles[159].slot->key, "split_0_2");
    EXPECT_EQ(tiles[160].slot->key, "split_2_37");
}

TEST_F(TableGeometryTest, LaysOutTheNumbersAsAnAmericanTable) {
    // 3, 6 .. 36 along the top, 1, 4 .. 34 along the bottom, low numbers next to the zeros.
    for (unsigned street = 0; street < 12; ++street) {
        const Rect& bottom = cellOf(3 * street + 1);
        const Rect& middle = cellOf(3 * street + 2);
        const Rect& top = cellOf(3 * street + 3);
        EXPECT_EQ(top.bottom(), middle.y);
        EXPECT_EQ(middle.bottom(), bottom.y);
        EXPECT_EQ(top.x, bottom.x);
        if (street > 0) {
            // 3 * street - 2 is the bottom number of the street before: for street 1 it is 1,
            // whose right edge must meet the left edge of 4.
            EXPECT_EQ(cellOf(3 * street - 2).right(), bottom.x);
        }
    }
    EXPECT_EQ(cellOf(0).right(), cellOf(1).x);
    // The double zero sits on top of the zero, and together they span the height of the three
    // number rows.
    EXPECT_EQ(cellOf(37).bottom(), cellOf(0).y);
    EXPECT_EQ(cellOf(37).y, cellOf(3).y);
    EXPECT_EQ(cellOf(0).bottom(), cellOf(1).bottom());
    EXPECT_EQ(geometry.cell("row_1")->rect.y, cellOf(34).y);
    EXPECT_EQ(geometry.cell("row_3")->rect.x, cellOf(36).right());
    EXPECT_EQ(geometry.cell("twelve_1_12")->rect.y, cellOf(1).bottom());
    EXPECT_EQ(geometry.cell("first_1to18")->rect.y, geometry.cell("twelve_1_12")->rect.bottom());
}

TEST_F(TableGeometryTest, EverySplitLiesOnTheMiddleOfTheEdgeItsNumbersShare) {
    for (const TableTile& t : geometry.tiles()) {
        if (t.slot->kind != SlotKind::Split) {
            continue;
        }
        const Rect& a = cellOf(t.slot->numbers[0]);
        const Rect& b = cellOf(t.slot->numbers[1]);
        EXPECT_TRUE(onEdgeOf(t.anchor, a) && onEdgeOf(t.anchor, b)) << t.slot->key;
        // Length of the overlap along each axis. Two cells share an edge when one overlap is
        // exactly 0 and the other positive; 0 in both would mean they meet only at a corner, and a
        // negative value that they are apart.
        const double sharedX = std::min(a.right(), b.right()) - std::max(a.x, b.x);
        const double sharedY = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
        EXPECT_TRUE((sharedX == 0 && sharedY > 0) || (sharedY == 0 && sharedX > 0)) << t.slot->key;
        // The middle is taken over the common stretch, not a whole side, because 0 and 37 each
        // border just part of 2. On the axis where the overlap is 0, both terms are the shared
        // line itself.
        const Point middle{(std::max(a.x, b.x) + std::min(a.right(), b.right())) / 2,
                           (std::max(a.y, b.y) + std::min(a.bottom(), b.bottom())) / 2};
        EXPECT_EQ(t.anchor.x, middle.x) << t.slot->key;
        EXPECT_EQ(t.anchor.y, middle.y) << t.slot->key;
    }
}

TEST_F(TableGeometryTest, CornersAndTriosSitWhereTheirCellsMeet) {
    for (const TableTile& t : geometry.tiles()) {
        if (t.slot->kind != SlotKind::Corner && t.slot->kind != SlotKind::Trio) {
            continue;
        }
        for (unsigned number : t.slot->numbers) {
            EXPECT_TRUE(onEdgeOf(t.anchor, cellOf(number))) << t.slot->key << " " << number;
            // A trio need not be at a corner of each cell: trio_2 lies where 0 and 37 meet, part
            // way along the side of 2. The stricter check is therefore for corners alone.
            if (t.slot->kind == SlotKind::Corner) {
                EXPECT_TRUE(isCornerOf(t.anchor, cellOf(number))) << t.slot->key;
            }
        }
    }
}

TEST_F(TableGeometryTest, StreetsAndLinesSitOnTheBottomEdgeOfTheNumbers) {
    const double bottom = geometry.numberGrid().bottom();
    for (int street = 1; street <= 12; ++street) {
        const Point anchor = tileOf("street_" + std::to_string(street)).anchor;
        // The lowest number of the street, which is also its bottom cell: street 4 gives 10.
        const Rect& low = cellOf(3 * street - 2);
        EXPECT_EQ(anchor.y, bottom);
        EXPECT_EQ(anchor.x, low.x + low.w / 2);
    }
    for (int line = 0; line <= 11; ++line) {
        const Point anchor = tileOf("line_" + std::to_string(line)).anchor;
        EXPECT_EQ(anchor.y, bottom);
        // Line n sits between street n and the next, at the right edge of number 3n. line_4 covers
        // 10 to 15, so it is at the right edge of 12; line_0 has the zeros on its left instead.
        EXPECT_EQ(anchor.x, line == 0 ? cellOf(0).right() : cellOf(3 * line).right());
    }
}

TEST_F(TableGeometryTest, EveryAreaHoldsItsAnchorAndLiesOnTheTable) {
    const Rect bounds = geometry.bounds();
    for (const TableTile& t : geometry.tiles()) {
        const Rect& a = t.area;
        EXPECT_FALSE(a.empty()) << t.slot->key;
        // The comparisons are closed, so an anchor on the border of its own area passes.
        EXPECT_TRUE(t.anchor.x >= a.x && t.anchor.x <= a.right() && t.anchor.y >= a.y &&
                    t.anchor.y <= a.bottom())
            << t.slot->key;
        EXPECT_TRUE(a.x >= bounds.x && a.right() <= bounds.right() && a.y >= bounds.y &&
                    a.bottom() <= bounds.bottom())
            << t.slot->key;
    }
}

// Sample points strictly inside an area, clear of its edges where two areas meet.
std::vector<Point> samplesInside(const Rect& area, int perSide = 9) {
    std::vector<Point> points;
    for (int i = 0; i < perSide; ++i) {
        for (int j = 0; j < perSide; ++j) {
            // Takes the middles of a perSide by perSide grid, so no sample touches an edge. With 9
            // per side they run from 1/18 to 17/18 of the width and height.
            points.push_back(
                {area.x + area.w * (i + 0.5) / perSide, area.y + area.h * (j + 0.5) / perSide});
        }
    }
    return points;
}

TEST_F(TableGeometryTest, EveryPointInsideANumberAreaLandsOnThatNumber) {
    for (unsigned number = 0; number <= 37; ++number) {
        const TableTile& t = tileOf(WheelNumbers::numberKey(number));
        for (Point p : samplesInside(t.area)) {
            // A larger chip reaches further into neighbouring areas, yet the answer must not
            // change with size, since the distance from the chip's centre to the anchors decides.
            for (double chipSize : {8.0, 28.0, 40.0, 56.0}) {
                const TableTile* landed = geometry.landingTile(chipAt(p, chipSize));
                // Stops the test before a missing landing is dereferenced.
                ASSERT_NE(landed, nullptr);
                EXPECT_EQ(landed->slot->key, t.slot->key)
                    << "at " << p.x << "," << p.y << " chip " << chipSize;
            }
        }
    }
}

TEST_F(TableGeometryTest, AChipCentredInAnInsideBetAreaLandsOnThatBet) {
    for (const TableTile& t : geometry.tiles()) {
        // Numbers have their own test above, with denser samples and more chip sizes.
        if (t.slot->kind == SlotKind::Straight) {
            continue;
        }
        if (t.slot->multiplier <= 3) {  // columns, dozens and even money count by their box
            continue;
        }
        for (Point p : samplesInside(t.area, 5)) {
            for (double chipSize : {8.0, 40.0}) {
                const TableTile* landed = geometry.landingTile(chipAt(p, chipSize));
                ASSERT_NE(landed, nullptr);
                EXPECT_EQ(landed->slot->key, t.slot->key) << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(TableGeometryTest, AChipOnAnOutsideBoxClearOfTheNumbersLandsOnThatBox) {
    const double chip = 40;
    const double gridBottom = geometry.numberGrid().bottom();
    for (const char* key : {"twelve_1_12", "twelve_13_24", "twelve_25_36", "first_1to18", "even",
                            "red", "black", "odd", "first_19to36", "row_1", "row_2", "row_3"}) {
        const TableTile& t = tileOf(key);
        // Shrinks the area by half a chip on each side, so that a chip centred anywhere in it
        // stays wholly within the area: 20 units per side for a chip of 40.
        Rect inner{t.area.x + chip / 2, t.area.y + chip / 2, t.area.w - chip, t.area.h - chip};
        if (t.slot->kind == SlotKind::Dozen) {
            // Streets and lines have their anchors on the bottom edge of the grid. This puts the
            // chip's top at least 1 unit below that edge, clear of the numbers.
            inner.y = std::max(inner.y, gridBottom + chip / 2 + 1);
        }
        for (Point p : samplesInside(inner, 3)) {
            const TableTile* landed = geometry.landingTile(chipAt(p, chip));
            ASSERT_NE(landed, nullptr);
            EXPECT_EQ(landed->slot->key, key) << p.x << "," << p.y;
        }
    }
}

// A bare point may lie in no area, as the last check of TileAtFindsTheTileUnderAPoint shows, but a
// chip 30 wide must still reach one from any sampled point of a drawn cell.
TEST_F(TableGeometryTest, AChipAnywhereOnTheDrawnCellsLandsSomewhere) {
    for (const TableCell& c : geometry.cells()) {
        for (Point p : samplesInside(c.rect, 7)) {
            EXPECT_NE(geometry.landingTile(chipAt(p, 30)), nullptr) << c.key;
        }
    }
}

TEST_F(TableGeometryTest, AChipHalfWayBetweenTwoAnchorsLandsOnTheNearer) {
    const std::vector<std::pair<const char*, const char*>> pairs{
        {"pt17", "split_17_20"}, {"pt17", "corner_16_17_19_20"}, {"pt1", "street_1"},
        {"pt0", "split_0_37"},   {"split_2_37", "trio_2"},       {"red", "black"},
        {"pt36", "row_3"},       {"line_0", "split_0_1"}};
    for (const auto& [first, second] : pairs) {
        const Point a = tileOf(first).anchor;
        const Point b = tileOf(second).anchor;
        // Just either side of the midpoint: with anchors 100 apart, 0.45 is 45 from the first and
        // 55 from the second, and 0.55 the reverse. It also requires that no third tile's anchor
        // takes the chip at these points.
        for (double share : {0.45, 0.55}) {
            const Point p{a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share};
            const TableTile* landed = geometry.landingTile(chipAt(p, 40));
            ASSERT_NE(landed, nullptr);
            EXPECT_EQ(landed->slot->key, share < 0.5 ? first : second)
                << first << "/" << second << " at " << share;
        }
    }
}

TEST_F(TableGeometryTest, AChipExactlyBetweenTwoAnchorsLandsOnTheOneRegisteredFirst) {
    // pt17 (index 20) is registered before split_17_20; split_0_2 only after every wire slot.
    const Point a = tileOf("pt17").anchor;
    const Point b = tileOf("split_17_20").anchor;
    EXPECT_EQ(geometry.landingTile(chipAt({(a.x + b.x) / 2, (a.y + b.y) / 2}, 40))->slot->key,
              "pt17");
    const Point c = tileOf("trio_2").anchor;
    const Point d = tileOf("split_0_2").anchor;
    EXPECT_EQ(geometry.landingTile(chipAt({(c.x + d.x) / 2, (c.y + d.y) / 2}, 40))->slot->key,
              "trio_2");
}

TEST_F(TableGeometryTest, AChipOffTheTableLandsNowhere) {
    const Rect bounds = geometry.bounds();
    // The gaps of 5 and 1 matter, because a chip merely touching an area counts as overlapping it.
    EXPECT_EQ(geometry.landingTile({bounds.right() + 5, bounds.y, 40, 40}), nullptr);
    EXPECT_EQ(geometry.landingTile({bounds.x, bounds.bottom() + 1, 40, 40}), nullptr);
}

TEST_F(TableGeometryTest, InteriorPointsBelongToAtMostOneTile) {
    const Rect bounds = geometry.bounds();
    // These starts and steps give coordinates that never fall on a whole unit or a tenth, which
    // keeps samples off round positions where areas could meet. Finding no tile is allowed.
    for (double x = bounds.x + 0.37; x < bounds.right(); x += 3.1) {
        for (double y = bounds.y + 0.41; y < bounds.bottom(); y += 3.3) {
            EXPECT_LE(geometry.tileAt({x, y}).size(), 1u) << x << "," << y;
        }
    }
}

TEST_F(TableGeometryTest, TileAtFindsTheTileUnderAPoint) {
    EXPECT_EQ(geometry.tileAt(tileOf("pt17").anchor).front()->slot->key, "pt17");
    EXPECT_EQ(geometry.tileAt(tileOf("black").anchor).front()->slot->key, "black");
    EXPECT_TRUE(geometry.tileAt({geometry.bounds().x + 1, geometry.bounds().y + 1}).empty());
}

TEST(TableGeometryPlacement, TheOriginMovesEveryAnchorAndArea) {
    const TableGeometry atZero;
    const TableGeometry placed(TableDimensions{.origin = {12, 262}});
    for (size_t i = 0; i < atZero.tiles().size(); ++i) {
        const TableTile& a = atZero.tiles()[i];
        const TableTile& b = placed.tiles()[i];
        // Adding the origin rounds the doubles differently, so shifts and sizes are compared
        // within a tolerance instead of exactly.
        EXPECT_NEAR(b.anchor.x - a.anchor.x, 12, 1e-9);
        EXPECT_NEAR(b.anchor.y - a.anchor.y, 262, 1e-9);
        EXPECT_NEAR(b.area.x - a.area.x, 12, 1e-6) << a.slot->key;
        EXPECT_NEAR(b.area.w, a.area.w, 1e-6) << a.slot->key;
        EXPECT_NEAR(b.area.h, a.area.h, 1e-6) << a.slot->key;
    }
}

}  // namespace
}  // namespace roulette
