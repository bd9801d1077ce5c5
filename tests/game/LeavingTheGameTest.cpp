#include <gtest/gtest.h>

#include "app/RouletteApp.h"
#include "game/support/GameFixture.h"

namespace roulette::test {
namespace {

constexpr const char* kRead = "roulette/flashreader/roulette_read.php";
constexpr const char* kWrite = "roulette/flashreader/roulette_write.php";
constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";

class LeavingTheGameTest : public GameFixture {
  protected:
    bool anyGameHandleRuns() {
        RouletteApp& app = h.app();
        for (const auto& timer :
             {app.clockInterval, app.delayWinPopInterval, app.uiPauseInterval}) {
            if (timer && timer->running()) {
                return true;
            }
        }
        for (const auto& tween :
             {app.spinTween, app.ballSpinTween, app.ballDropTween, app.warningBoxFadeTween,
              app.wheelTransitionTween, app.boardTransitionTween}) {
            if (tween && tween->running()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LeavingTheGameTest, ALateBetFailureMidSpinLeavesNothingBehind) {
    enterGame(currentGame(16));
    h.advance(1000);
    std::size_t write = indexOfLastTo(kWrite);
    h.advance(10000);
    answerLastTo(kWinRead, winningNumber("pt8", 0, "Lose", false));
    h.advance(5000 + 1000 + 3000 + 3000);
    ASSERT_FALSE(h.app().showBoard);
    ASSERT_TRUE(h.app().spinTween && h.app().spinTween->running());

    h.http.failTransport(write);
    h.settle();
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_EQ(lobbyMessage(), "Network Error!!!");
    EXPECT_FALSE(anyGameHandleRuns());
    EXPECT_TRUE(h.app().showBoard);

    std::size_t sent = h.requestCount();
    h.advance(30000);
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_EQ(h.requestCount(), sent);

    enterGame(currentGame(60));
    EXPECT_TRUE(h.app().showBoard);
    EXPECT_NEAR(h.part("betBoard").y(), 0, 1e-9);
    EXPECT_NEAR(h.part("wheel_mc").y(), -600, 1e-9);
    EXPECT_FALSE(h.visible("warningBox"));
    h.advance(20000);
    EXPECT_EQ(h.text("betBoard.time_txt"), "00:40");
    EXPECT_NEAR(h.part("betBoard").y(), 0, 1e-9);
    EXPECT_EQ(countTo(kRead), 2u);
}

TEST_F(LeavingTheGameTest, BackDuringTheResultPauseStopsTheSettlement) {
    enterGame(currentGame(6));
    h.advance(1000);
    answerLastTo(kWinRead, winningNumber("pt8", 0, "No bet", false));
    h.advance(5000 + 1000 + 3000 + 7800 + 200 + 2100);
    h.app().game.backToLobby("");
    EXPECT_FALSE(anyGameHandleRuns());
    std::size_t sent = h.requestCount();
    h.advance(10000);
    EXPECT_EQ(h.requestCount(), sent);
}

TEST_F(LeavingTheGameTest, RepliesToALeftGameScreenAreDropped) {
    enterGame(currentGame(16));
    h.advance(1000);
    std::size_t write = indexOfLastTo(kWrite);
    h.app().game.backToLobby("");
    h.replyTo(write, R"({"Status":"OK","Msg":"Your bet has been accepted.","balance":1})");
    EXPECT_EQ(screen(), kLobbyScreen);
    EXPECT_DOUBLE_EQ(h.app().chips, 1000);
}

}  // namespace
}  // namespace roulette::test
