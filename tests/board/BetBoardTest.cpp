/*
 * Plays a BetBoard through pointer presses, moves and releases on the stage and reads the result
 * from its chips, tile stakes, info text and sounds, and from the fake host's credits and bet. A
 * chip's value leaves the credits when the chip spawns; a landing turns it into stake and bet,
 * while a drop off the tiles, a refusal by the tile limit, a stage edge or a closing board gives
 * it back. Tests start from a new board with 5 selected and 6000 credits, so the expected sums can
 * be followed by hand. Posting the bet is a separate step, counted in host_.writes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardFixture.h"
#include "platform/display/TextField.h"
#include "table/SlotCatalogue.h"

namespace roulette {
namespace {

class BetBoardTest : public BoardFixture {
  protected:
    void SetUp() override { makeBoard(); }

    // Not the opposite of halfTransparentAndDead: a control that is enabled but drawn at alpha 0.5
    // satisfies neither, so a half-done switch fails both checks.
    bool live(const std::string& path) {
        Node& control = part(path);
        return control.enabled() && control.alpha() == 1;
    }
    bool halfTransparentAndDead(const std::string& path) {
        Node& control = part(path);
        return !control.enabled() && control.alpha() == 0.5;
    }
};

TEST_F(BetBoardTest, ANewBoardIsOpenWithTheFiveSelectedAndNoTakeOnOffer) {
    EXPECT_FALSE(board().betPosted());
    EXPECT_FALSE(board().glowing());
    EXPECT_TRUE(board().open());
    EXPECT_EQ(board().selectedChipVal(), 5u);
    EXPECT_EQ(board().selection(), &part("betBoard.coin5"));
    for (std::uint32_t value : {5u, 10u, 50u, 100u, 500u}) {
        EXPECT_EQ(board().rackChip(value)->look(), value == 5 ? Chip::kActiveLook : Chip::kIdleLook)
            << value;
        EXPECT_EQ(board().rackChip(value)->scaleX(), 1.0) << "rack chips show at natural size";
    }
    EXPECT_TRUE(halfTransparentAndDead("betBoard.take_btn"));
    EXPECT_FALSE(board().takeAnswers());
    EXPECT_TRUE(live("betBoard.back_btn"));
    EXPECT_TRUE(part("betBoard.bet_btn").visible());
    EXPECT_FALSE(part("betBoard.prevbet_btn").visible());
}

// The full list has two tiles more than the wire list (161 against 159). A wire tile's position
// must equal its slot's index, because a stake is matched to its slot by position; the size is
// asserted first since the loop indexes by it.
TEST_F(BetBoardTest, TilesAreRegisteredOnceEachAndTheWireTilesListedInCatalogueOrder) {
    ASSERT_EQ(board().tiles().size(), 161u);
    ASSERT_EQ(board().wireTiles().size(), 159u);
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        ASSERT_NE(board().wireTiles()[static_cast<std::size_t>(slot.index)], nullptr);
        EXPECT_EQ(board().wireTiles()[static_cast<std::size_t>(slot.index)]->name(), slot.key);
    }
    EXPECT_NE(board().tileNamed("split_0_2"), nullptr);
    EXPECT_NE(board().tileNamed("split_2_37"), nullptr);
    EXPECT_EQ(board().tiles().front()->name(), "trio_1");
}

class BetBoardRepeatTest : public BoardFixture, public testing::WithParamInterface<bool> {
  protected:
    // The stored-bet flag has to be set before makeBoard, because the test looks at which button
    // the board shows when newly built, with no later call to switch them.
    void SetUp() override {
        host_.prevBetStored = GetParam();
        makeBoard();
    }
};

TEST_P(BetBoardRepeatTest, TheRepeatButtonStandsInTheBetButtonsPlaceWhenABetIsStored) {
    EXPECT_EQ(part("betBoard.prevbet_btn").visible(), GetParam());
    EXPECT_EQ(part("betBoard.bet_btn").visible(), !GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stored, BetBoardRepeatTest, testing::Bool());

// The selection is listed apart from the path because they can differ: a press on a value button
// selects that button, while a press on the label valueTxt selects the whole coin.
struct RackCase {
    const char* path;
    Point local;
    const char* selection;
    std::uint32_t value;
    bool spawns;
};

TEST_F(BetBoardTest, ARackPressSelectsTheValueAndOnlyTheLabelSpawnsAChipAtOnce) {
    for (RackCase c :
         {RackCase{"betBoard.coin50.c50", {32, 8}, "betBoard.coin50.c50", 50, false},
          RackCase{"betBoard.coin100.c100", {6, 58}, "betBoard.coin100.c100", 100, false},
          RackCase{"betBoard.coin500.valueTxt", {24, 9}, "betBoard.coin500", 500, true},
          RackCase{"betBoard.coin10.valueTxt", {4, 4}, "betBoard.coin10", 10, true}}) {
        // Emptied on each round so that a "Turn" left from the round before cannot satisfy the
        // check.
        forgetSounds();
        const std::size_t chipsBefore = board().chips().size();
        press(on(c.path, c.local));
        EXPECT_TRUE(heard("Turn")) << c.path;
        EXPECT_EQ(board().selection(), &part(c.selection)) << c.path;
        EXPECT_EQ(board().selectedChipVal(), c.value) << c.path;
        EXPECT_EQ(board().chips().size(), chipsBefore + (c.spawns ? 1 : 0)) << c.path;
        for (std::uint32_t v : {5u, 10u, 50u, 100u, 500u}) {
            EXPECT_EQ(board().rackChip(v)->look(), v == c.value ? 2 : 1) << c.path << " " << v;
        }
        release();
    }
    // The 500 and the 10 spawned by the two labels were released without a move, so both values
    // must have been refunded for the total to be 6000 again.
    EXPECT_EQ(host_.credits, 6000) << "chips tapped out of the rack come back";
}

// With 40 credits a 50 is refused and nothing is deducted; a 10 then spawns and leaves 30 while
// the chip is still held, before it has landed anywhere.
TEST_F(BetBoardTest, AChipSpawnsAtThePressPointAndTheCreditsDropAtOnce) {
    host_.credits = 40;
    host_.setCoinValues();
    select(50);
    press(kFreeFelt);
    EXPECT_TRUE(board().chips().empty());
    EXPECT_EQ(board().info(), BetBoard::kNoCreditsText);
    EXPECT_TRUE(heard("DangerBuzzer"));
    EXPECT_EQ(text("betBoard.credit_txt"), "40");
    release();

    select(10);
    press(kFreeFelt);
    ASSERT_EQ(board().chips().size(), 1u);
    Chip& chip = *board().chips().front();
    EXPECT_EQ(board().heldChip(), &chip);
    EXPECT_EQ(chip.chipValue(), 10u);
    EXPECT_EQ(chip.scaleX(), Chip::kTableScale);
    // The chip's origin, not its centre, is put on the press point; the drag offset comes with the
    // first frame after. The comparison needs board and stage coordinates to agree, as do the
    // tests that press directly on a tile's anchor.
    EXPECT_EQ(chip.x(), kFreeFelt.x);
    EXPECT_EQ(chip.y(), kFreeFelt.y);
    EXPECT_EQ(&boardPart().childAt(boardPart().childCount() - 1), &chip) << "drawn on top";
    EXPECT_EQ(text("betBoard.credit_txt"), "30");
    EXPECT_TRUE(part("magBox").visible());
}

// The cases show which rule wins when several apply. With betting closed, a button stays silent
// but the table gives the time-is-up text, so the button rule is tested before the closing rule.
// On a chip, the body refuses quietly while the label lets a new chip spawn.
TEST_F(BetBoardTest, PressRulesRefuseInTheirOrder) {
    place(5, "pt17");
    Chip& lying = *board().chips().back();
    struct Case {
        const char* what;
        // A function rather than a fixed point, so the position is worked out when its case runs,
        // after the earlier cases have acted on the board.
        std::function<Point()> where;
        bool chipsEnabled;
        const char* text;
        bool spawns;
    };
    const Case cases[] = {
        {"a button",
         [&] {
             return on("betBoard.back_btn", {10, 10});
         },
         true, "", false},
        {"a chip's body on the table",
         [&] {
             return lying.localToStage({3, 3});
         },
         true, "", false},
        {"a rack chip's value button", [&] { return on("betBoard.coin10.c10"); }, true, "", false},
        {"a button while betting is closed",
         [&] {
             return on("betBoard.back_btn", {10, 10});
         },
         false, "", false},
        {"the table while betting is closed", [&] { return tile("red").anchor(); }, false,
         BetBoard::kTimeIsUpText, false},
        {"a chip's label on the table",
         [&] {
             return lying.valueTxt().localToStage({5, 5});
         },
         true, "", true},
        {"the tile beside a chip",
         [&] {
             return on("betBoard.pt20", {5, 5});
         },
         true, "", true},
        {"a text of the board", [&] { return on("betBoard.credit_txt"); }, true, "", true},
    };
    for (const Case& c : cases) {
        board().setInfo("");
        forgetSounds();
        host_.bettingOpen = c.chipsEnabled;
        // Chips and credits are read afresh for each case, since a chip spawned by an earlier case
        // may have landed or gone back.
        const std::size_t before = board().chips().size();
        const double credits = host_.credits;
        press(c.where());
        EXPECT_EQ(board().chips().size(), before + (c.spawns ? 1 : 0)) << c.what;
        // The selected value is read after the press on purpose: the case on coin10.c10 changes it
        // from 5 to 10, and the spawning cases after it cost 10.
        EXPECT_EQ(host_.credits, credits - (c.spawns ? board().selectedChipVal() : 0)) << c.what;
        EXPECT_EQ(board().info(), c.text) << c.what;
        EXPECT_EQ(heard("DangerBuzzer"), std::string(c.text) != "") << c.what;
        release();
    }
}

// The extra node is neither the value button nor the label. Pressing it still moves the selection
// and leaves the value at 50, yet spawns nothing and costs nothing.
TEST_F(BetBoardTest, APressOnAnyOtherPartOfTheSelectedRackChipIsRefused) {
    Chip& rack = *board().rackChip(50);
    auto shine = std::make_unique<Node>("shine");
    shine->setSize(10, 10);
    shine->setFill(0xFFFFFF);
    // The rack chip takes ownership of the node; the returned reference stays usable while that
    // chip lives.
    Node& part = rack.add(std::move(shine));
    press(part.localToStage({5, 5}));
    EXPECT_EQ(board().selection(), &part);
    EXPECT_EQ(board().selectedChipVal(), 50u);
    EXPECT_EQ(board().info(), BetBoard::kAlreadyUsingText);
    EXPECT_TRUE(heard("DangerBuzzer"));
    EXPECT_TRUE(board().chips().empty());
    EXPECT_EQ(host_.credits, 6000);
}

TEST_F(BetBoardTest, ALandedChipLiesCentredOnItsAnchorBookedAndDisabled) {
    place(10, "pt17");
    ASSERT_EQ(board().chips().size(), 1u);
    Chip& chip = *board().chips().front();
    Point anchor = tile("pt17").anchor();
    // A chip's x and y are its top left corner, so half the shown size is added to get the centre
    // that must match the anchor.
    EXPECT_DOUBLE_EQ(chip.x() + chip.shownWidth() / 2, anchor.x);
    EXPECT_DOUBLE_EQ(chip.y() + chip.shownHeight() / 2, anchor.y);
    EXPECT_TRUE(chip.betPlaced());
    EXPECT_FALSE(chip.enabled());
    EXPECT_FALSE(chip.following());
    EXPECT_EQ(chip.look(), Chip::kPlacedLook);
    EXPECT_EQ(chip.valueTxt().style().background, 0xFFFFFFu);
    EXPECT_EQ(chip.valueTxt().text(), "10");
    EXPECT_EQ(board().heldChip(), nullptr);
    EXPECT_FALSE(part("magBox").visible());
    EXPECT_TRUE(heard("Chall"));
    EXPECT_EQ(tile("pt17").stake(), 10u);
    EXPECT_EQ(tile("pt17").stackedCoins(), std::vector<Chip*>{&chip});
    EXPECT_EQ(host_.bet, 10u);
    EXPECT_EQ(text("betBoard.bet_txt"), "10");
    EXPECT_EQ(text("betBoard.credit_txt"), "5990");
    EXPECT_EQ(host_.writes, 0) << "landing books, it does not post";
}

// A chip's centre stays a chip width and a half right of the stage's left edge (the drag offset
// and the bounds), so the anchors nearer the edge are reached from the right within their area.
TEST_F(BetBoardTest, EveryTileCanBeReachedAndAChipOnItsAnchorBooksThere) {
    // The pointer is one chip width left of the dragged centre, and the chip's left edge half a
    // width left of it. The extra 0.5 keeps the drop just off the limit at which a chip counts as
    // touching the edge.
    const double nearestCentre = 1.5 * Chip::kNaturalSize * Chip::kTableScale + 0.5;
    for (SquareHitObj* t : board().tiles()) {
        Point centre = t->anchor();
        if (centre.x < nearestCentre) {
            ASSERT_GT(t->area().right(), nearestCentre) << t->name() << " out of reach";
            centre.x = nearestCentre;
        }
        dropAt(centre);
        EXPECT_EQ(t->stake(), 5u) << t->name();
    }
    // No value is selected here, so each chip is the default 5: 161 * 5 = 805 is bet and 5195
    // credits remain. A chip booked on a neighbour as well would break the sum.
    EXPECT_EQ(host_.bet, 161u * 5u);
    EXPECT_EQ(host_.credits, 6000 - 161 * 5);
}

TEST_F(BetBoardTest, AChipHalfWayBetweenTwoAnchorsBooksOnTheNearer) {
    const Point a = tile("pt17").anchor();
    const Point b = tile("split_17_20").anchor();
    const Point halfway{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // One pixel to either side of the midpoint decides the tile, so the choice rests on distance
    // to the anchors and not on the order of the tiles.
    dropAt({halfway.x - 1, halfway.y});
    EXPECT_EQ(tile("pt17").stake(), 5u);
    dropAt({halfway.x + 1, halfway.y});
    EXPECT_EQ(tile("split_17_20").stake(), 5u);
}

TEST_F(BetBoardTest, ADropOverNoTileGivesTheValueBackWithoutAWord) {
    select(100);
    press(kFreeFelt);
    moveTo({500, 150});
    EXPECT_EQ(host_.credits, 5900);
    release();
    EXPECT_EQ(host_.credits, 6000);
    EXPECT_EQ(text("betBoard.credit_txt"), "6000");
    EXPECT_TRUE(board().chips().empty());
    EXPECT_EQ(board().info(), "");
    EXPECT_FALSE(heard("DangerBuzzer"));
}

struct LimitCase {
    std::uint32_t stake;
    std::uint32_t chip;
    bool accepted;
    std::uint32_t after;
};

// A stake below 5000 takes one more chip of whatever value: 4995 + 500 is accepted and ends at
// 5495. A stake of 5000 refuses even a 5, and the refused chip's value goes back to the credits.
TEST_F(BetBoardTest, TheTileLimitIsTestedOnTheStakeBeforeTheChip) {
    for (LimitCase c : {LimitCase{4995, 5, true, 5000}, LimitCase{4995, 500, true, 5495},
                        LimitCase{5000, 5, false, 5000}, LimitCase{5495, 10, false, 5495}}) {
        // Sets the number alone, with no chips behind it, so the case starts at the limit without
        // dozens of drops.
        tile("red").setStake(c.stake);
        forgetSounds();
        board().setInfo("");
        const double credits = host_.credits;
        place(c.chip, "red");
        EXPECT_EQ(tile("red").stake(), c.after) << c.stake << "+" << c.chip;
        EXPECT_EQ(host_.credits, c.accepted ? credits - c.chip : credits);
        EXPECT_EQ(board().info(),
                  c.accepted ? "Red bet win points=bet*2 " : BetBoard::kOverLimitText);
        EXPECT_EQ(heard("DangerBuzzer"), !c.accepted);
    }
}

// The label is the tile's stake at the moment of landing, not the chip's value: 40 + 10 shows 50,
// then 50 + 50 shows 100. The earlier chip's label is not updated.
TEST_F(BetBoardTest, AChipLandingOnAStakeShowsTheNewStake) {
    tile("pt17").setStake(40);
    place(10, "pt17");
    EXPECT_EQ(board().chips().back()->valueTxt().text(), "50");
    place(50, "pt17");
    EXPECT_EQ(board().chips().front()->valueTxt().text(), "50") << "each shows its own booking";
    EXPECT_EQ(board().chips().back()->valueTxt().text(), "100");
}

TEST_F(BetBoardTest, AChipDraggedAgainstAnyEdgeIsDestroyedAndRefundedOnce) {
    const Point edges[] = {{10, 300}, {1010, 300}, {500, 5}, {500, 598}};
    for (Point edge : edges) {
        select(50);
        press(kFreeFelt);
        // A step well inside the stage comes first, so the chip is already following the pointer
        // when it meets the edge.
        moveTo({500, 400});
        moveTo(edge);
        EXPECT_TRUE(board().chips().empty()) << edge.x << "," << edge.y;
        EXPECT_EQ(board().heldChip(), nullptr);
        EXPECT_FALSE(part("magBox").visible());
        EXPECT_EQ(host_.credits, 6000);
        // The pointer is still down after the chip has gone. Another frame and the release must
        // find no held chip, or the 50 would be paid back twice.
        moveTo({edge.x + 1, edge.y});
        release();
        EXPECT_EQ(host_.credits, 6000) << "refunded once";
    }
}

TEST_F(BetBoardTest, ATapLandsTheChipWhereItIsDrawnNotWhereTheFingerIs) {
    // Pressed one chip width left of pt5's anchor and released with no frame in between, the chip
    // is still at the press point. It books on some other tile, which is why the bet is 5 while
    // pt5 has nothing.
    press(pointerFor(tile("pt5").anchor()));
    release();
    EXPECT_EQ(tile("pt5").stake(), 0u) << "released before a drag step, at the press point";
    EXPECT_EQ(host_.bet, 5u);

    press(pointerFor(tile("pt32").anchor()));
    moveTo(pointerFor(tile("pt32").anchor()));
    release();
    EXPECT_EQ(tile("pt32").stake(), 5u) << "after a step it lies right of the finger";
}

// Undo clears 5 + 10 + 5 = 20 in one press, not just the last chip. The tile's stackedCoins must
// be emptied too, as it holds plain pointers to chips that are gone.
TEST_F(BetBoardTest, UndoGivesBackEveryChipOfTheGame) {
    place(5, "pt17");
    place(10, "red");
    place(5, "pt17");
    EXPECT_EQ(host_.bet, 20u);
    EXPECT_EQ(tile("pt17").stake(), 10u);
    EXPECT_EQ(tile("red").stake(), 10u);
    board().setInfo("something");
    press(on("betBoard.undo_btn", {20, 20}));
    release();
    EXPECT_EQ(host_.credits, 6000);
    EXPECT_EQ(host_.bet, 0u);
    EXPECT_EQ(stakesOnTable(), 0u);
    EXPECT_TRUE(board().chips().empty());
    EXPECT_TRUE(tile("pt17").stackedCoins().empty());
    EXPECT_EQ(board().info(), "");
    EXPECT_EQ(text("betBoard.bet_txt"), "0");
    EXPECT_EQ(text("betBoard.credit_txt"), "6000");
}

// Without refund the chips and the running bet go, but the 100 stays on the tile and out of the
// credits. Credits plus stakes therefore still make 6000 although the bet reads 0.
TEST_F(BetBoardTest, ClearingWithoutRefundLeavesTheStakesAndTheCredits) {
    place(100, "black");
    board().clearChips(false);
    EXPECT_TRUE(board().chips().empty());
    EXPECT_EQ(tile("black").stake(), 100u);
    EXPECT_EQ(host_.credits, 5900);
    EXPECT_EQ(host_.bet, 0u);
}

TEST_F(BetBoardTest, TheBetButtonWithNothingOnTheTableAsksForABet) {
    press(on("betBoard.bet_btn", {20, 20}));
    release();
    EXPECT_TRUE(heard("Click"));
    EXPECT_FALSE(heard("DangerBuzzer"));
    EXPECT_EQ(board().info(), BetBoard::kPlaceFirstText);
    EXPECT_EQ(host_.writes, 0);
    EXPECT_TRUE(board().open());
}

TEST_F(BetBoardTest, TheBetButtonPostsTheStakesAndClosesTheBoard) {
    place(50, "twelve_1_12");
    // Set to a non-zero value first, so that the 0 expected after posting shows a reset and not
    // merely the starting state.
    host_.repeatCounter = 1;
    press(on("betBoard.bet_btn", {20, 20}));
    release();
    EXPECT_EQ(host_.writes, 1);
    EXPECT_EQ(host_.betAtWrite, 50u);
    EXPECT_EQ(host_.prevBetSaves, 2) << "stored before the post and after it";
    EXPECT_EQ(host_.repeatCounter, 0);
    EXPECT_TRUE(board().betPosted());
    EXPECT_FALSE(board().open());
    EXPECT_TRUE(halfTransparentAndDead("betBoard.bet_btn"));
    press(kFreeFelt);
    EXPECT_TRUE(board().chips().size() == 1) << "a closed board spawns nothing";
}

// The held 500 has already left the credits: 6000 - 10 - 500 = 5490. It must be refunded before
// the host writes, so that betAtWrite is 10 and the credits are 5990; the release afterwards must
// neither book nor refund it again.
TEST_F(BetBoardTest, PostingWhileAChipIsHeldRefundsItBeforeTheStakesGo) {
    place(10, "pt1");
    select(500);
    press(kFreeFelt);
    moveTo(pointerFor(tile("pt2").anchor()));
    board().submitAllBets();
    EXPECT_EQ(host_.writes, 1);
    EXPECT_EQ(host_.betAtWrite, 10u);
    EXPECT_EQ(host_.credits, 5990);
    EXPECT_EQ(tile("pt2").stake(), 0u);
    EXPECT_EQ(board().chips().size(), 1u);
    release();
    EXPECT_EQ(host_.credits, 5990);
}

TEST_F(BetBoardTest, ClosingWhileAChipIsHeldDropsItBackAndNothingLandsLater) {
    place(10, "pt1");
    select(50);
    press(kFreeFelt);
    moveTo(pointerFor(tile("pt2").anchor()));
    ASSERT_NE(board().heldChip(), nullptr);
    board().disable_events();
    EXPECT_EQ(board().heldChip(), nullptr);
    EXPECT_EQ(host_.credits, 5990);
    EXPECT_FALSE(part("magBox").visible());
    // The finger is still down over pt2, so this replays what would have landed the chip had the
    // board stayed open.
    moveTo(pointerFor(tile("pt2").anchor()));
    release();
    EXPECT_EQ(tile("pt2").stake(), 0u);
    // No value may be lost or made by closing: 5990 credits and the 10 on pt1 add up to the
    // starting 6000.
    EXPECT_EQ(host_.credits + stakesOnTable(), 6000);
    EXPECT_EQ(host_.bet, 10u);
    EXPECT_EQ(board().chips().size(), 1u);
}

TEST_F(BetBoardTest, SpawningByHandTakesTheRepeatButtonAway) {
    host_.prevBetStored = true;
    host_.repeatCounter = 1;
    board().showRepeatButton(true);
    press(kFreeFelt);
    EXPECT_FALSE(part("betBoard.prevbet_btn").visible());
    EXPECT_TRUE(part("betBoard.bet_btn").visible());
    EXPECT_EQ(host_.repeatCounter, 0);
    release();
}

TEST_F(BetBoardTest, TheRepeatAndBackButtonsReachTheGame) {
    // No bet is stored in this fixture's setup, so the repeat button is hidden until it is shown
    // by hand.
    board().showRepeatButton(true);
    press(on("betBoard.prevbet_btn", {20, 20}));
    release();
    press(on("betBoard.back_btn", {20, 20}));
    release();
    EXPECT_EQ(host_.repeats, 1);
    EXPECT_EQ(host_.backs, 1);
}

// A non-zero prevTake stands for a waiting win. The offer is a separate field because Take stays
// live after closing only when there is both a win and an offer, whereas Back needs just the win.
struct OpeningCase {
    double prevTake;
    bool takeOffered;
    bool takeLiveAfterClosing;
    bool backLiveAfterClosing;
};

TEST_F(BetBoardTest, ClosingLeavesTakeAndBackAloneOnlyWhileAWinWaits) {
    for (OpeningCase c : {OpeningCase{0, false, false, false}, OpeningCase{0, true, false, false},
                          OpeningCase{1, true, true, true}, OpeningCase{1, false, false, true}}) {
        // Reopening takes away the Take offer left by the case before, so the offer below has to
        // be made after this call.
        board().enable_events();
        host_.prevTake = c.prevTake;
        Node& take = part("betBoard.take_btn");
        if (c.takeOffered) {
            take.setAlpha(1);
            take.setEnabled(true);
            // The look and the answering are separate states: alpha and enabled belong to the
            // node, while answerTake tells the board to react.
            board().answerTake(true);
        }
        board().disable_events();
        for (const char* name : {"betBoard.undo_btn", "betBoard.bet_btn", "betBoard.prevbet_btn",
                                 "betBoard.coin5", "betBoard.coin500"}) {
            EXPECT_TRUE(halfTransparentAndDead(name)) << name;
        }
        EXPECT_EQ(live("betBoard.take_btn"), c.takeLiveAfterClosing) << c.prevTake;
        EXPECT_EQ(board().takeAnswers(), c.takeLiveAfterClosing);
        EXPECT_EQ(live("betBoard.back_btn"), c.backLiveAfterClosing) << c.prevTake;
        EXPECT_EQ(board().backAnswers(), c.backLiveAfterClosing);
        // Reopening withdraws Take even while a win waits, and brings the other controls back
        // whatever the closing left alive.
        board().enable_events();
        EXPECT_TRUE(halfTransparentAndDead("betBoard.take_btn"));
        EXPECT_TRUE(live("betBoard.back_btn"));
        EXPECT_TRUE(live("betBoard.coin100"));
        EXPECT_TRUE(live("betBoard.undo_btn"));
    }
}

// Reopening the board does not reopen betting. The host's bettingOpen still decides, so a press on
// a tile gets the time-is-up text and no chip.
TEST_F(BetBoardTest, APressAfterTheCutOffOnAReopenedBoardIsRefused) {
    host_.bettingOpen = false;
    board().disable_events();
    board().enable_events();
    press(tile("pt9").anchor());
    EXPECT_EQ(board().info(), BetBoard::kTimeIsUpText);
    EXPECT_TRUE(board().chips().empty());
}

// The label shows 75 while the chip's own value is 0 and it is not in chips(), so removing it has
// nothing to refund and the credits stay at 6000.
TEST_F(BetBoardTest, DisplayChipsShowAStakeAndCarryNothing) {
    Chip& shown = board().addDisplayChip(tile("corner_1_2_4_5"), 75);
    EXPECT_EQ(shown.chipValue(), 0u);
    EXPECT_EQ(shown.kind(), ChipKind::Chip0);
    EXPECT_EQ(shown.look(), Chip::kPlacedLook);
    EXPECT_EQ(shown.valueTxt().text(), "75");
    EXPECT_TRUE(board().chips().empty());
    board().removeDisplayChip(shown);
    EXPECT_EQ(host_.credits, 6000);
}

Point centreOf(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A display chip stands where a chip dropped by hand on the same tile lies: centred on the
// anchor, not with its corner there (which would show a straight as the split below it).
TEST_F(BetBoardTest, DisplayChipsAreCentredOnTheAnchorAsAHandDroppedChipIs) {
    const double nearestCentre = 1.5 * Chip::kNaturalSize * Chip::kTableScale + 0.5;
    for (const char* key : {"pt23", "split_23_26", "street_8", "corner_1_2_4_5", "line_4",
                            "twelve_13_24", "pt0", "pt37"}) {
        SquareHitObj& t = tile(key);
        // The chips are measured by stageBounds, so the anchor is taken from board to stage
        // coordinates before the comparison.
        const Point anchor = boardPart().localToStage(t.anchor());
        Chip& shown = board().addDisplayChip(t, 25);
        const Point shownCentre = centreOf(shown.stageBounds());
        EXPECT_DOUBLE_EQ(shownCentre.x, anchor.x) << key;
        EXPECT_DOUBLE_EQ(shownCentre.y, anchor.y) << key;

        Point dropPoint = t.anchor();
        // Moves the drop right for anchors too near the left edge to reach. The landed chip is
        // still compared with the unshifted display chip, because landing pulls it to the anchor.
        dropPoint.x = std::max(dropPoint.x, nearestCentre);
        const std::size_t before = board().chips().size();
        dropAt(dropPoint);
        ASSERT_EQ(board().chips().size(), before + 1) << key;
        // Exactly 5 also shows that the display chip's 25 was not added to the tile's stake.
        ASSERT_EQ(t.stake(), 5u) << key;
        const Point droppedCentre = centreOf(board().chips().back()->stageBounds());
        EXPECT_DOUBLE_EQ(shownCentre.x, droppedCentre.x) << key;
        EXPECT_DOUBLE_EQ(shownCentre.y, droppedCentre.y) << key;
        board().removeDisplayChip(shown);
    }
}

}  // namespace
}  // namespace roulette
