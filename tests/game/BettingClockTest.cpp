/*
 * Checks the betting countdown by moving virtual time and comparing the clock text, its colour,
 * the sounds played and the requests sent. A game is entered with a chosen number of seconds left,
 * and one second of advanced time takes one off the clock. The points that matter are 20 (ticking
 * starts), 15 (betting closes and the bet is posted), 5 (the winning number is asked for) and one
 * second after 0 (the board gives way). The cases that start at or below one of these points show
 * which actions depend on passing it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "game/BettingClock.h"
#include "game/GameScreen.h"
#include "game/support/GameFixture.h"
#include "table/SlotCatalogue.h"

namespace roulette::test {
namespace {

constexpr const char* kWrite = "roulette/flashreader/roulette_write.php";
constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";
constexpr const char* kClock = "betBoard.time_txt";
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = roulette::BettingClock::kRed;

class BettingClockTest : public GameFixture {
  protected:
    // Counts over the whole sound history, so the result is a running total and not the ticks
    // since the last call.
    std::size_t ticksPlayed() {
        auto played = h.played();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "TickTock"));
    }
};

TEST_F(BettingClockTest, AFullGameTicksClosesAsksAndHandsOver) {
    enterGame(currentGame(75));
    EXPECT_EQ(h.text(kClock), "01:15");
    h.advance(1000);
    EXPECT_EQ(h.text(kClock), "01:14");
    // 75 less 54 seconds is 21, the last value without a tick.
    h.advance(53000);
    EXPECT_EQ(h.text(kClock), "00:21");
    EXPECT_EQ(ticksPlayed(), 0u);
    h.advance(1000);
    EXPECT_EQ(ticksPlayed(), 1u);
    // The seconds 20, 19, 18, 17 and 16 have each started one tick, which makes five, and the
    // clock is still white with nothing posted.
    h.advance(4000);
    EXPECT_EQ(h.text(kClock), "00:16");
    EXPECT_EQ(ticksPlayed(), 5u);
    EXPECT_EQ(h.color(kClock), kWhite);
    EXPECT_EQ(countTo(kWrite), 0u);

    // Reaching 15 is the cut-off: in this one step the board closes, the clock turns red and the
    // bet goes out.
    h.advance(1000);
    EXPECT_EQ(h.text(kClock), "00:15");
    EXPECT_EQ(ticksPlayed(), 6u) << "the tick at 15 starts and the cut-off silences it";
    EXPECT_EQ(info(), "Please wait while accepting your bet ...");
    EXPECT_EQ(h.color(kClock), kRed);
    EXPECT_EQ(countTo(kWrite), 1u);
    EXPECT_FALSE(h.gameRecord().chipsEnabled);
    EXPECT_FALSE(h.enabled("betBoard.bet_btn"));

    h.advance(9000);
    EXPECT_EQ(h.text(kClock), "00:06");
    EXPECT_EQ(countTo(kWinRead), 0u);
    // The step from 6 to 5 sends the request for the winning number; the check just before pins
    // that it is not sent early.
    h.advance(1000);
    EXPECT_EQ(countTo(kWinRead), 1u);
    EXPECT_EQ(lastTo(kWinRead).field("gameid"), "5001");
    EXPECT_EQ(lastTo(kWinRead).field("userid"), kPlayer);

    h.advance(5000);
    EXPECT_EQ(h.text(kClock), "00:00");
    EXPECT_TRUE(h.gameRecord().showBoard);
    // The hand-over comes a full second after 00:00. Stopping at 900 ms and again at 1000 ms pins
    // both sides of that delay.
    h.advance(900);
    EXPECT_TRUE(h.gameRecord().showBoard);
    h.advance(100);
    EXPECT_FALSE(h.gameRecord().showBoard);
    EXPECT_EQ(h.text(kClock), "00:00");
    EXPECT_FALSE(h.clockRuns());
}

TEST_F(BettingClockTest, StartingAtSixteenClosesOnTheFirstTick) {
    enterGame(currentGame(16));
    h.advance(1000);
    EXPECT_EQ(h.text(kClock), "00:15");
    EXPECT_EQ(h.color(kClock), kRed);
    EXPECT_EQ(countTo(kWrite), 1u);
    EXPECT_EQ(ticksPlayed(), 1u) << "the tick at 15 starts and the cut-off silences it";
}

// The cut-off belongs to the step that arrives at 15. A game entered at 15 steps straight to 14,
// so it turns red but posts no bet and plays no tick.
TEST_F(BettingClockTest, StartingAtFifteenOnlyCountsOnInRed) {
    enterGame(currentGame(15));
    EXPECT_EQ(h.color(kClock), kWhite);
    h.advance(1000);
    EXPECT_EQ(h.text(kClock), "00:14");
    EXPECT_EQ(h.color(kClock), kRed);
    EXPECT_EQ(countTo(kWrite), 0u);
    EXPECT_NE(info(), "Bet time is over.");
    EXPECT_EQ(ticksPlayed(), 0u);
}

TEST_F(BettingClockTest, StartingAtZeroHandsOverAfterOneSecond) {
    enterGame(currentGame(0));
    EXPECT_EQ(h.text(kClock), "00:00");
    h.advance(900);
    EXPECT_TRUE(h.gameRecord().showBoard);
    h.advance(100);
    EXPECT_FALSE(h.gameRecord().showBoard);
    EXPECT_FALSE(h.clockRuns());
    // The clock never passed 5, so no winning number was asked for.
    EXPECT_EQ(countTo(kWinRead), 0u);
}

TEST_F(BettingClockTest, TheCutOffPostsNothingWhenTheBetIsAlreadyIn) {
    struct Case {
        const char* why;
        bool serverHoldsBet;
        bool postedByHand;
    };
    for (Case c :
         {Case{"server holds the bet", true, false}, Case{"bet button used", false, true}}) {
        nlohmann::json data = currentGame(20);
        data["bidin_current"] = c.serverHoldsBet;
        enterGame(data);
        if (c.postedByHand) {
            dragChipOnto(h, "pt17");
            h.tap("betBoard.bet_btn");
            ASSERT_TRUE(h.visit<GameScreen>().board().betPosted()) << c.why;
        }
        // Taken after the optional hand-posted bet and compared as a difference, because requests
        // from the earlier case are still in the count.
        std::size_t before = countTo(kWrite);
        // Five seconds take the clock from 20 to the cut-off at 15.
        h.advance(5000);
        EXPECT_EQ(info(), "Bet time is over.") << c.why;
        EXPECT_EQ(countTo(kWrite), before) << c.why;
        // Ends this visit so that the next case can enter a game from the lobby.
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(BettingClockTest, AnEmptyBoardAtTheCutOffSendsEverySlotAtZero) {
    enterGame(currentGame(16));
    h.advance(1000);
    const auto& request = lastTo(kWrite);
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        EXPECT_EQ(request.field(slot.key), "0") << slot.key;
    }
    EXPECT_EQ(request.field("total_bet"), "0");
    EXPECT_EQ(request.field("current_balance"), "1000");
}

TEST_F(BettingClockTest, ReenablingStopsTheClockAndReopensTheBoard) {
    enterGame(currentGame(16));
    h.advance(1000);
    // Called after the cut-off has closed the board, so the checks below see it opened again and
    // the remaining time put back to 75.
    h.visit<GameScreen>().clock.reenableBets();
    EXPECT_EQ(h.gameRecord().timeRemaining, 75u);
    EXPECT_TRUE(h.gameRecord().chipsEnabled);
    EXPECT_TRUE(h.enabled("betBoard.bet_btn"));
    EXPECT_FALSE(h.clockRuns());
    // The text is compared with itself two seconds later: what counts is that it stands still, not
    // what it says.
    std::string shown = h.text(kClock);
    h.advance(2000);
    EXPECT_EQ(h.text(kClock), shown);
}

TEST_F(BettingClockTest, CountersFollowTheChipsAndThePaidAmount) {
    enterGame(currentGame(60, 100));
    CoinCounters& counters = h.visit<GameScreen>().counters;
    counters.removeCoins(5);
    EXPECT_EQ(h.text("betBoard.credit_txt"), "95");
    // Sets the record directly, so a text that followed betAmount would now read 40.
    h.gameRecord().betAmount = 40;
    counters.removeCoins(0);
    EXPECT_EQ(h.text("betBoard.bet_txt"), "0") << "removeCoins leaves the bet text";
    h.gameRecord().payoutAmount = 360;
    // The credits stood at 95 after the five removed coins; 95 plus the 360 paid gives 455.
    counters.movePaidToCredits();
    EXPECT_EQ(h.text("betBoard.credit_txt"), "455");
    EXPECT_EQ(h.text("betBoard.paid_txt"), "0");
    counters.clearBetTotal();
    EXPECT_EQ(h.gameRecord().betAmount, 0u);
}

}  // namespace
}  // namespace roulette::test
