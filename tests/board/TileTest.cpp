/*
 * Checks the tiles that makeBoard puts on the table: the numbers and payout each answers with, the
 * class chosen for a slot, how booked chips stack up, and which tiles have a lit look. Tiles are
 * looked up by slot key, and place books a chip on one. Every test gets a fresh board from SetUp,
 * so stakes do not carry over from one test to another.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "board/BoardFixture.h"
#include "board/CornerBet.h"
#include "board/DozensTile.h"
#include "board/LineBet.h"
#include "board/PairBet.h"
#include "board/RowTile.h"
#include "board/StreetBet.h"
#include "board/TrioBet.h"
#include "board/singleBetBtn.h"
#include "board/tile_00.h"
#include "board/tile_19_36.h"
#include "board/tile_1_18.h"
#include "board/tile_black.h"
#include "board/tile_even.h"
#include "board/tile_odd.h"
#include "board/tile_red.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

class TileTest : public BoardFixture {
  protected:
    void SetUp() override { makeBoard(); }
};

// The numbers are compared as a vector, so their order counts: line_0 must answer 1, 2, 3, 0, 37
// and not the sorted list.
struct CoverCase {
    const char* key;
    std::vector<unsigned> numbers;
    unsigned payout;
};

TEST_F(TileTest, TilesAnswerTheirNumbersAndPayoutFromTheCatalogue) {
    const CoverCase cases[] = {
        {"line_0", {1, 2, 3, 0, 37}, 7},
        {"pt37", {37}, 36},
        {"row_2", {2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35}, 3},
        {"split_2_37", {2, 37}, 18},
        {"line_4", {10, 11, 12, 13, 14, 15}, 6},
    };
    for (const CoverCase& c : cases) {
        EXPECT_EQ(tile(c.key).getWinningNumbers(), c.numbers) << c.key;
        EXPECT_EQ(tile(c.key).getPayout(), c.payout) << c.key;
    }
}

TEST_F(TileTest, EachSlotGetsItsTileClass) {
    // type_info cannot be copied, so the pairs hold references; the objects typeid refers to live
    // until the program ends.
    const std::pair<const char*, const std::type_info&> cases[] = {
        {"pt1", typeid(singleBetBtn)},
        {"pt36", typeid(singleBetBtn)},
        {"pt0", typeid(tile_00)},
        {"pt37", typeid(tile_00)},
        {"split_0_2", typeid(PairBet)},
        {"split_33_36", typeid(PairBet)},
        {"trio_2", typeid(TrioBet)},
        {"street_12", typeid(StreetBet)},
        {"corner_1_2_4_5", typeid(CornerBet)},
        {"line_0", typeid(LineBet)},
        {"line_11", typeid(LineBet)},
        {"row_3", typeid(RowTile)},
        {"twelve_13_24", typeid(DozensTile)},
        {"first_1to18", typeid(tile_1_18)},
        {"first_19to36", typeid(tile_19_36)},
        {"odd", typeid(tile_odd)},
        {"even", typeid(tile_even)},
        {"red", typeid(tile_red)},
        {"black", typeid(tile_black)},
    };
    for (const auto& [key, type] : cases) {
        // Applied to a reference to a polymorphic object, typeid gives the object's actual class
        // and matches it exactly, so a tile of a derived class would fail where a dynamic_cast
        // would pass.
        EXPECT_EQ(typeid(tile(key)), type) << key;
    }
}

TEST_F(TileTest, BookingThreeChipsStacksThemOldestFirst) {
    place(5, "odd");
    place(10, "odd");
    place(500, "odd");
    EXPECT_EQ(tile("odd").stake(), 515u);
    // Stops the test if the size is wrong, because the lines below index the stack.
    ASSERT_EQ(tile("odd").stackedCoins().size(), 3u);
    EXPECT_EQ(tile("odd").stackedCoins()[0]->chipValue(), 5u);
    EXPECT_EQ(tile("odd").stackedCoins()[2]->chipValue(), 500u);
    // The newest chip shows the total of the stack, 5 + 10 + 500 = 515, and not its own 500.
    EXPECT_EQ(tile("odd").stackedCoins()[2]->valueTxt().text(), "515");
}

TEST_F(TileTest, ResettingTheStakesLeavesTheChipsWhereTheyLie) {
    place(50, "street_4");
    place(10, "pt0");
    // Only the stakes drop, from 60 to 0. Both chips stay in the board's list, and the first still
    // has a parent, so clearing the bets does not take chips off the display.
    board().resetHitTileBetValues();
    EXPECT_EQ(stakesOnTable(), 0u);
    EXPECT_EQ(board().chips().size(), 2u);
    EXPECT_NE(board().chips().front()->parent(), nullptr);
}

TEST_F(TileTest, OnlyTheNumberTilesHaveALitLookAndTheyCoverTheirCells) {
    for (SquareHitObj* t : board().tiles()) {
        const bool number = t->slot().kind == SlotKind::Straight;
        // A number tile has two looks, the normal and the lit one; tiles of other kinds have an
        // empty list, not a single look.
        EXPECT_EQ(t->looks().size(), number ? 2u : 0u) << t->name();
        if (number) {
            // The tile's name is also the key of its cell in the geometry, and the pointer
            // returned is dereferenced unchecked, so each number tile needs a cell under its own
            // name.
            const Rect& cell = board().geometry().cell(t->name())->rect;
            EXPECT_EQ(t->x(), cell.x) << t->name();
            EXPECT_EQ(t->width(), cell.w) << t->name();
        }
    }
}

}  // namespace
}  // namespace roulette
