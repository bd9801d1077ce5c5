/*
 * Checks which numbers on the betting board light up while a chip is dragged, which payout text is
 * shown, and how the winning number's glow pulses beside those highlights. The tests drag with
 * real pointer steps and then read the look of the tiles for numbers 0 to 37. Time moves on a
 * virtual clock, so the opacity at a given point of a pulse can be compared with exact values.
 * Both kinds of highlight use the same look, so a test that mixes them has to expect their union.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/BoardFixture.h"
#include "board/PayoutText.h"
#include "table/SlotCatalogue.h"
#include "table/WheelNumbers.h"

namespace roulette {
namespace {

class HighlightTest : public BoardFixture {
  protected:
    static constexpr Point kOffTheTable{500, 140};
    static constexpr Point kOffTheStage{500, 5};

    void SetUp() override { makeBoard(); }

    // Asks each number's tile for its look, so split or row slots are seen only through the
    // numbers they cover. 37 is the double zero and the last number with a tile; going further
    // would dereference null.
    std::set<unsigned> lit() {
        std::set<unsigned> numbers;
        for (unsigned n = 0; n <= 37; ++n) {
            if (board().getMCFromNumber(n)->look() == SquareHitObj::kHighlightLook) {
                numbers.insert(n);
            }
        }
        return numbers;
    }
    // Puts the chip's centre, not the pointer, on the tile's anchor.
    void hover(const std::string& key) { moveTo(pointerFor(tile(key).anchor())); }
    // Runs in 50 ms steps, rounding up: 120 would run three steps, 150 ms. The clock moves before
    // the animator so that each update sees the new time.
    void frames(double ms) {
        for (double t = 0; t < ms; t += 50) {
            clock_.advance(50);
            animator_.update();
        }
    }
};

struct HoverCase {
    const char* key;
    std::set<unsigned> lit;
    const char* text;
};

TEST_F(HighlightTest, HoveringLightsTheCoveredNumbersAndStatesThePayout) {
    // line_0 is the exception among the lines: it covers five numbers and pays 7, while line_4
    // covers six and pays 6. The trio text has no trailing space.
    const HoverCase cases[] = {
        {"line_0", {0, 37, 1, 2, 3}, "Line bet win points=bet*7 "},
        {"line_4", {10, 11, 12, 13, 14, 15}, "Line bet win points=bet*6 "},
        {"row_1", {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34}, "Column bet win points=bet*3 "},
        {"trio_3", {2, 3, 37}, "Trio bet win points=bet*12"},
        {"split_2_37", {2, 37}, "Split bet win points=bet*18 "},
    };
    for (const HoverCase& c : cases) {
        board().stopTileGlow();
        press(kFreeFelt);
        hover(c.key);
        EXPECT_EQ(lit(), c.lit) << c.key;
        EXPECT_EQ(board().info(), c.text) << c.key;
        // Dropping the chip off the table ends the drag without a bet, so the next case starts
        // with a new chip.
        moveTo(kOffTheTable);
        release();
    }
}

// How a drag ends: the chip put down on the last slot, dropped on the felt off the table, or
// dragged off the stage's edge.
enum class DragEnd { Placed, DroppedOffTheTable, DraggedOffTheStage };

struct DragCase {
    const char* name;
    std::vector<const char*> path;
    DragEnd end;
};

// Neighbouring steps share a number, as in {9}, {9, 12}, {12}, so a highlight left over from the
// step before would show up in lit().
const std::vector<const char*> kTopRow{
    "pt9",  "split_9_12",  "pt12", "split_12_15", "pt15", "split_15_18", "pt18", "split_18_21",
    "pt21", "split_21_24", "pt24", "split_24_27", "pt27", "split_27_30"};

TEST_F(HighlightTest, OnlyTheSlotUnderTheChipIsLitAndNothingStaysLitAfterTheDrag) {
    const DragCase cases[] = {
        {"along the top row, dropped off the table", kTopRow, DragEnd::DroppedOffTheTable},
        {"along the top row, placed", kTopRow, DragEnd::Placed},
        {"outside to inside, off the stage",
         {"red", "row_3", "pt36", "corner_32_33_35_36", "line_0", "trio_3"},
         DragEnd::DraggedOffTheStage},
        {"inside to outside, placed", {"split_0_1", "pt5", "twelve_1_12", "even"}, DragEnd::Placed},
    };
    for (const DragCase& c : cases) {
        board().stopTileGlow();
        press(kFreeFelt);
        for (const char* key : c.path) {
            hover(key);
            const std::vector<unsigned>& covered = tile(key).getWinningNumbers();
            // Comparing whole sets catches both a covered number left dark and an earlier one
            // still lit.
            EXPECT_EQ(lit(), std::set<unsigned>(covered.begin(), covered.end()))
                << c.name << ", over " << key;
            EXPECT_EQ(board().info(), PayoutText::forKind(tile(key).slot().kind))
                << c.name << ", over " << key;
        }
        switch (c.end) {
            case DragEnd::Placed:
                release();
                EXPECT_TRUE(board().chips().back()->betPlaced()) << c.name;
                break;
            case DragEnd::DroppedOffTheTable:
                moveTo(kOffTheTable);
                EXPECT_TRUE(lit().empty()) << c.name << ", off the table";
                release();
                break;
            case DragEnd::DraggedOffTheStage:
                // No release follows: leaving the stage must by itself end the drag, as the check
                // for a held chip below expects.
                moveTo(kOffTheStage);
                break;
        }
        EXPECT_EQ(board().heldChip(), nullptr) << c.name;
        EXPECT_TRUE(lit().empty()) << c.name << ", after the drag";
    }
}

TEST_F(HighlightTest, ADragOverTheWinningNumberLeavesItsGlowAsItWas) {
    board().setWinningNumberGlow(27);
    for (Point away : {kOffTheTable, kOffTheStage}) {
        press(kFreeFelt);
        for (const char* key : {"pt24", "split_24_27", "pt27", "split_27_30", "pt30", "pt33"}) {
            hover(key);
            const std::vector<unsigned>& covered = tile(key).getWinningNumbers();
            std::set<unsigned> expected(covered.begin(), covered.end());
            // The glow keeps 27 lit wherever the chip is: over pt24 the set is {24, 27}, over pt27
            // just {27}.
            expected.insert(27);
            EXPECT_EQ(lit(), expected) << "over " << key;
            // Six steps of 300 ms make 1.8 s, so the drag also spans the start of a new pulse.
            frames(300);
        }
        moveTo(away);
        release();
        EXPECT_TRUE(board().glowing());
        EXPECT_EQ(lit(), std::set<unsigned>{27});
        frames(1000);
        EXPECT_EQ(lit(), std::set<unsigned>{27}) << "the pulses go on";
        EXPECT_EQ(tile("pt27").look(), SquareHitObj::kHighlightLook);
    }
}

TEST(PayoutTextTest, EveryTextNamesItsSlotsMultiplier) {
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        const std::string text(PayoutText::forKind(slot.kind));
        // The "bet*" prefix and the end of the text pin the number from both sides, so a
        // multiplier of 1 cannot match "bet*12".
        const std::string digits = "bet*" + std::to_string(slot.multiplier);
        const bool endsWithDigits = slot.kind == SlotKind::Trio || slot.kind == SlotKind::Straight;
        EXPECT_EQ(text.ends_with(endsWithDigits ? digits : digits + " "), true) << slot.key;
    }
    EXPECT_EQ(PayoutText::forKind(SlotKind::Corner), "Square bet win points=bet*9 ");
    EXPECT_EQ(PayoutText::forKind(SlotKind::Low), "First 1to18 bet win points=bet*2 ");
    EXPECT_EQ(PayoutText::forKind(SlotKind::High), "First 19to36 bet win points=bet*2 ");
}

TEST_F(HighlightTest, TheWinningNumberPulsesOnceASecondWhileTheGlowGoesOn) {
    board().setWinningNumberGlow(37);
    SquareHitObj& doubleZero = tile("pt37");
    EXPECT_EQ(doubleZero.look(), SquareHitObj::kHighlightLook);
    EXPECT_DOUBLE_EQ(doubleZero.alpha(), 2);
    frames(500);
    // Opacity falls as 2(1-t)², with t in seconds: 2 at the start, 0.5 at half a second.
    EXPECT_NEAR(doubleZero.alpha(), 2 * 0.5 * 0.5, 1e-9);
    frames(500);
    EXPECT_EQ(doubleZero.look(), SquareHitObj::kHighlightLook);
    EXPECT_DOUBLE_EQ(doubleZero.alpha(), 2) << "the next pulse starts";
    frames(250);
    // At 250 ms the value is 2 * 0.75² = 1.125, still above full opacity. It drops to 1 at t = 1 -
    // √0.5, about 0.29 s.
    EXPECT_GT(doubleZero.drawAlpha(), 0.99) << "fully opaque in the first 0.29 s of a pulse";
}

TEST_F(HighlightTest, EndingTheGlowShowsTheNormalLookAtOnceAndFullOpacityAfterThePulse) {
    board().setWinningNumberGlow(17);
    frames(400);
    // Placing a bet ends the glow. At 400 ms the pulse stands near 2 * 0.6² = 0.72, and it is left
    // to run out rather than cut.
    place(5, "pt20");
    EXPECT_FALSE(board().glowing());
    EXPECT_EQ(tile("pt17").look(), SquareHitObj::kNormalLook);
    EXPECT_LT(tile("pt17").alpha(), 1) << "fading out the current pulse";
    frames(700);
    EXPECT_DOUBLE_EQ(tile("pt17").alpha(), 1);
    EXPECT_EQ(tile("pt17").look(), SquareHitObj::kNormalLook);
    // Two more seconds would reveal a further pulse if the animation were still repeating.
    frames(2000);
    EXPECT_DOUBLE_EQ(tile("pt17").alpha(), 1);
}

TEST_F(HighlightTest, ANewGlowMovesFromOneNumberToTheNext) {
    board().setWinningNumberGlow(0);
    frames(300);
    board().setWinningNumberGlow(26);
    // Unlike a glow ended by a bet, one that moves on resets the old tile's opacity at once,
    // without waiting for its pulse.
    EXPECT_DOUBLE_EQ(tile("pt0").alpha(), 1);
    EXPECT_EQ(tile("pt0").look(), SquareHitObj::kNormalLook);
    // Long enough for the old tile's pulse to have touched it again, and 300 ms into the new
    // tile's third pulse, where opacity is about 0.98.
    frames(2300);
    EXPECT_DOUBLE_EQ(tile("pt0").alpha(), 1);
    EXPECT_EQ(tile("pt26").look(), SquareHitObj::kHighlightLook);
    EXPECT_LT(tile("pt26").alpha(), 2);
}

TEST_F(HighlightTest, NumbersWithoutATileStartNoGlow) {
    EXPECT_EQ(board().getMCFromNumber(38), nullptr);
    EXPECT_EQ(board().getMCFromNumber(37), &tile("pt37"));
    // A number without a tile is accepted and leaves the board dark.
    board().setWinningNumberGlow(38);
    EXPECT_TRUE(lit().empty());
}

}  // namespace
}  // namespace roulette
