/*
 * Checks that a game screen can be left at awkward moments without anything of it living on. The
 * tests bring a game to a chosen phase, leave it by a failed bet or by the way back to the lobby,
 * and then let time pass or deliver a late reply. Copies of the screen's timer and tween handles
 * are taken before leaving, since the screen itself can no longer be asked afterwards.
 */
#include <gtest/gtest.h>

#include "app/RouletteApp.h"
#include "game/GameScreen.h"
#include "game/support/GameFixture.h"
#include "platform/anim/Timer.h"
#include "platform/anim/Tween.h"

namespace roulette::test {
namespace {

constexpr const char* kRead = "roulette/flashreader/roulette_read.php";
constexpr const char* kWrite = "roulette/flashreader/roulette_write.php";
constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";

class LeavingTheGameTest : public GameFixture {
  protected:
    // The game visit's timers and tweens, kept to look at once the visit has ended.
    void keepGameHandles() {
        GameScreen& game = h.visit<GameScreen>();
        // Copying the shared pointers keeps the objects alive beyond the visit, so their running
        // state can still be read.
        timers_ = {game.clockInterval, game.delayWinPopInterval, game.uiPauseInterval};
        tweens_ = {game.spinTween,           game.ballSpinTween,        game.ballDropTween,
                   game.warningBoxFadeTween, game.wheelTransitionTween, game.boardTransitionTween};
    }
    bool anyGameHandleRuns() {
        for (const auto& timer : timers_) {
            // A handle that was not started in this visit may be null and counts as not running.
            if (timer && timer->running()) {
                return true;
            }
        }
        for (const auto& tween : tweens_) {
            if (tween && tween->running()) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

TEST_F(LeavingTheGameTest, ALateBetFailureMidSpinLeavesNothingBehind) {
    enterGame(currentGame(16));
    h.advance(1000);
    // Remembered by position because the request for the winning number is sent later; the bet is
    // then no longer the last request.
    std::size_t write = indexOfLastTo(kWrite);
    h.advance(10000);
    answerLastTo(kWinRead, winningNumber("pt8", 0, "Lose", false));
    // Five seconds down to zero, one to the hand-over, three for the switch to the wheel and three
    // into the spin.
    h.advance(5000 + 1000 + 3000 + 3000);
    ASSERT_FALSE(h.gameRecord().showBoard);
    ASSERT_TRUE(h.visit<GameScreen>().spinTween && h.visit<GameScreen>().spinTween->running());

    keepGameHandles();
    // Fails the bet that has been open since the cut-off, while the wheel is turning.
    h.http.failTransport(write);
    h.settle();
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_EQ(lobbyMessage(), "Network Error!!!");
    EXPECT_FALSE(anyGameHandleRuns());
    EXPECT_TRUE(h.gameRecord().showBoard);

    std::size_t sent = h.requestCount();
    // Long enough for leftover timers to fire and change the screen or send something.
    h.advance(30000);
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_EQ(h.requestCount(), sent);

    enterGame(currentGame(60));
    EXPECT_TRUE(h.gameRecord().showBoard);
    // The new visit starts with the board in place and the wheel a full stage height above it,
    // although the last one ended with the wheel in view.
    EXPECT_NEAR(h.part("betBoard").y(), 0, 1e-9);
    EXPECT_NEAR(h.part("wheel_mc").y(), -600, 1e-9);
    EXPECT_FALSE(h.visible("warningBox"));
    h.advance(20000);
    EXPECT_EQ(h.text("betBoard.time_txt"), "00:40");
    EXPECT_NEAR(h.part("betBoard").y(), 0, 1e-9);
    // One read for each of the two entries; the first game did not ask for a refresh after it was
    // left.
    EXPECT_EQ(countTo(kRead), 2u);
}

TEST_F(LeavingTheGameTest, BackDuringTheResultPauseStopsTheSettlement) {
    // Entry at 6 is past the cut-off, so no bet is posted, and one second later the winning number
    // is requested at 5.
    enterGame(currentGame(6));
    h.advance(1000);
    answerLastTo(kWinRead, winningNumber("pt8", 0, "No bet", false));
    h.advance(5000 + 1000 + 3000 + 7800 + 200 + 2100);
    keepGameHandles();
    h.visit<GameScreen>().backToLobby("");
    EXPECT_FALSE(anyGameHandleRuns());
    std::size_t sent = h.requestCount();
    h.advance(10000);
    EXPECT_EQ(h.requestCount(), sent);
}

TEST_F(LeavingTheGameTest, RepliesToALeftGameScreenAreDropped) {
    enterGame(currentGame(16));
    h.advance(1000);
    std::size_t write = indexOfLastTo(kWrite);
    h.visit<GameScreen>().backToLobby("");
    // The reply carries a balance of 1, so any use of it would show against the 1000 expected
    // below.
    h.replyTo(write, R"({"Status":"OK","Msg":"Your bet has been accepted.","balance":1})");
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_DOUBLE_EQ(h.app().chips, 1000);
}

}  // namespace
}  // namespace roulette::test
