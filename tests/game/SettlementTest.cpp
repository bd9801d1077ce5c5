/*
 * Plays roulette games against scripted server answers on a clock moved by hand, and checks what
 * the player sees from the last seconds of betting through the spin, the result box and the
 * refresh that brings the next game. A test enters a game, steps time until the request it needs
 * has gone out, answers that request and steps on, so the order of advances and answers matters.
 * Waits count from the settled ball: 2000 ms to the result, and 2000 + 3000 + 3200 ms until the
 * refresh is out and unanswered. Tests that loop over cases go back to the lobby between them, so
 * that each case enters a fresh game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/SquareHitObj.h"
#include "game/GameScreen.h"
#include "game/support/GameFixture.h"

namespace roulette::test {
namespace {

constexpr const char* kRead = "roulette/flashreader/roulette_read.php";
constexpr const char* kWinRead = "roulette/flashreader/roulette_winread.php";
constexpr const char* kWrite = "roulette/flashreader/roulette_write.php";
// Milliseconds from five seconds left on the clock to a settled ball: 5000 for the rest of the
// countdown, a 1000 pause, 3000 for the wheel to slide in, 7800 of spin and 200 to spare, 17000 in
// total.
constexpr double kToSpinEnd = 5000 + 1000 + 3000 + 7800 + 200;

class SettlementTest : public GameFixture {
  protected:
    // A game entered with six seconds left and the player's bet held by the server, played
    // until the ball has settled.
    void playToSpinEnd(double totalBet, double winPoints, const std::string& status) {
        nlohmann::json data = currentGame(6);
        // A total of zero plays a game without a bet. The winning number below is given the same
        // condition, so the two answers agree on whether a bet exists.
        data["bidin_current"] = totalBet > 0;
        data["total_bet"] = totalBet;
        enterGame(data);
        // The clock goes from six to five seconds here, which is when the winning number is asked
        // for. Without this step there would be no such request to answer.
        h.advance(1000);
        answerLastTo(kWinRead, winningNumber("pt17", winPoints, status, totalBet > 0));
        h.advance(kToSpinEnd);
    }
    bool boxShows() { return h.visible("warningBox"); }
};

TEST_F(SettlementTest, TheResultShowsTwoSecondsAfterTheSpinWithItsPicture) {
    struct Case {
        double bet;
        double win;
        const char* status;
        bool box;
        const char* text;
        bool winPicture;
        const char* paid;
    };
    // The box shows the net result and paid_txt the gross one: a win of 360 on a bet of 10 reads
    // 350 in the box and 360 as paid, while a lost 125 reads -125 and 0. Without a bet no box
    // appears.
    const Case cases[] = {
        {125, 0, "Lose", true, "-125", false, "0"},
        {10, 360, "Win", true, "350", true, "360"},
        {0, 0, "No bet", false, "", false, "0"},
    };
    auto winSounds = [this] {
        const auto played = h.played();
        return std::count(played.begin(), played.end(), "Win");
    };
    for (const Case& c : cases) {
        playToSpinEnd(c.bet, c.win, c.status);
        EXPECT_FALSE(boxShows()) << c.text;
        // The list of played sounds keeps growing from case to case, so only the difference across
        // the two seconds tells whether this result made the sound.
        const auto soundsBefore = winSounds();
        h.advance(2000);
        EXPECT_EQ(winSounds() - soundsBefore, c.box && c.winPicture ? 1 : 0) << c.text;
        EXPECT_EQ(boxShows(), c.box) << c.text;
        if (c.box) {
            EXPECT_EQ(h.text("warningBox.txtWarning"), c.text);
            EXPECT_EQ(h.visible("warningBox.win_mc"), c.winPicture);
            EXPECT_EQ(h.visible("warningBox.lose_mc"), !c.winPicture);
        }
        EXPECT_EQ(h.text("betBoard.paid_txt"), c.paid);
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, TheBoxNamesTheWinningNumberAndItsColourBesideTheBall) {
    struct Case {
        const char* key;
        const char* line;
    };
    // Both zeros are green, and the double zero travels under the key pt37. The numbers also bring
    // the ball to rest in different places, which the overlap check below relies on.
    for (Case c : {Case{"pt0", "0 GREEN"}, Case{"pt37", "00 GREEN"}, Case{"pt3", "3 RED"},
                   Case{"pt17", "17 BLACK"}}) {
        nlohmann::json data = currentGame(6);
        data["bidin_current"] = true;
        data["total_bet"] = 125;
        enterGame(data);
        h.advance(1000);
        answerLastTo(kWinRead, winningNumber(c.key, 0, "Lose", true));
        h.advance(kToSpinEnd + 2000);
        ASSERT_TRUE(boxShows()) << c.key;
        EXPECT_EQ(h.text("warningBox.number_txt"), c.line);
        EXPECT_EQ(h.text("warningBox.txtWarning"), "-125");
        // Bounds are compared in stage coordinates because the ball is nested inside the wheel and
        // the box is not.
        const Rect ball = h.part("wheel_mc.ball.ballIMG.ballPicture").stageBounds();
        EXPECT_FALSE(h.part("warningBox").stageBounds().intersects(ball)) << c.key;
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, TheBoxStaysOpaqueForAWhileThenFadesAndHides) {
    playToSpinEnd(125, 0, "Lose");
    h.advance(2000 + 500);
    // The fade starts from an alpha above 1 while the drawn alpha is capped at 1. The box
    // therefore looks solid until the falling value passes below 1, with no separate timer needed
    // for the hold.
    EXPECT_GT(h.part("warningBox").alpha(), 1);
    EXPECT_DOUBLE_EQ(h.part("warningBox").drawAlpha(), 1);
    h.advance(4600);
    EXPECT_FALSE(boxShows());
    EXPECT_FALSE(h.part("warningBox.lose_mc").visible());
}

TEST_F(SettlementTest, TheBoardComesBackAndTheNextGameIsReadEightSecondsAfterTheStop) {
    playToSpinEnd(125, 0, "Lose");
    std::size_t reads = countTo(kRead);
    // The refresh must still be unsent at 7600 ms and sent by 8000 ms. The settled point already
    // lies 200 ms past the end of the spin, so eight seconds after the stop falls at 7800 ms,
    // between the two checks.
    h.advance(7600);
    EXPECT_EQ(countTo(kRead), reads);
    h.advance(400);
    EXPECT_EQ(countTo(kRead), reads + 1);
    EXPECT_TRUE(h.gameRecord().showBoard);
    EXPECT_NEAR(h.part("betBoard").y(), 0, 1e-9);
    // The board rests at 0 and the wheel at -600, out of view above it; the two swap over for a
    // spin.
    EXPECT_NEAR(h.part("wheel_mc").y(), -600, 1e-9);
    EXPECT_EQ(h.text("betBoard.bet_txt"), "0");
    EXPECT_FALSE(h.gameRecord().cbetIn);
    EXPECT_TRUE(h.enabled("betBoard.bet_btn"));

    answerLastTo(kRead, currentGame(75, 875));
    EXPECT_EQ(h.text("betBoard.time_txt"), "01:15");
    EXPECT_EQ(h.text("betBoard.credit_txt"), "875");
    // One more second proves that the answer restarted the countdown and did not just write 01:15
    // once.
    h.advance(1000);
    EXPECT_EQ(h.text("betBoard.time_txt"), "01:14");
}

TEST_F(SettlementTest, ChipsPlacedBeforeTheRefreshAnswersGoBackWhenTheGameDataArrives) {
    struct Case {
        const char* why;
        nlohmann::json refresh;
    };
    // The refresh takes a different path for open betting, closed betting, a bet already held and
    // a waiting win. Chips have to be cleared on each of them.
    nlohmann::json betIn = currentGame(60, 800);
    betIn["bidin_current"] = true;
    const Case cases[] = {
        {"betting open", currentGame(60, 800)},
        {"betting closed", currentGame(10, 800)},
        {"bet held by the server", betIn},
        {"win waiting", previousWin(800, 0, 0)},
    };
    for (const Case& c : cases) {
        playToSpinEnd(0, 0, "No bet");
        h.advance(2000 + 3000 + 3200);
        ASSERT_TRUE(h.lastRequest().goesTo(kRead)) << c.why;
        BetBoard& board = h.visit<GameScreen>().board();
        dragChipOnto(h, "red");
        SquareHitObj& pt3 = *board.tileNamed("pt3");
        Point anchor = board.part().localToStage(pt3.anchor());
        // The pointer goes down without coming up, so one chip is in the hand and another lies on
        // red when the answer arrives.
        h.stage.pointerDown(anchor.x, anchor.y);
        h.settle();
        ASSERT_NE(board.heldChip(), nullptr) << c.why;

        answerLastTo(kRead, c.refresh);
        EXPECT_EQ(board.heldChip(), nullptr) << c.why;
        EXPECT_TRUE(board.chips().empty()) << c.why;
        // Finishing the drag after the refresh must not drop a chip that no longer exists, so pt3
        // and red both stay at a stake of 0 and the credit stays at the server's 800.
        h.stage.pointerMove(anchor.x, anchor.y);
        h.settle();
        h.stage.pointerUp(anchor.x, anchor.y);
        h.settle();
        EXPECT_EQ(pt3.stake(), 0u) << c.why;
        EXPECT_EQ(board.tileNamed("red")->stake(), 0u) << c.why;
        EXPECT_EQ(h.text("betBoard.credit_txt"), "800") << c.why;
        EXPECT_EQ(h.text("betBoard.bet_txt"), "0") << c.why;
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, AWinningNumberLateForItsGameChangesNothingInTheNextOne) {
    enterGame(currentGame(6));
    h.advance(1000);
    // The index is kept so that this request can be answered later, after newer ones have been
    // sent.
    std::size_t lateWinRead = indexOfLastTo(kWinRead);
    // The game runs through to its refresh although the winning number never came.
    h.advance(kToSpinEnd + 2000 + 3000 + 3200);
    ASSERT_TRUE(h.lastRequest().goesTo(kRead));
    nlohmann::json next = currentGame(20, 1000);
    next["gameid"] = "5002";
    answerLastTo(kRead, next);

    h.replyTo(lateWinRead, winningNumber("pt17", 0, "Lose", true).dump());
    EXPECT_EQ(h.gameRecord().currGID, "5002");
    EXPECT_FALSE(h.gameRecord().cbetIn);
    dragChipOnto(h, "red");
    // The clock goes from 20 to 15 seconds and the chips on red are sent without a tap on the bet
    // button. The write must carry the new game's id even though the late answer came in just
    // before.
    h.advance(5000);

    ASSERT_EQ(countTo(kWrite), 1u);
    EXPECT_EQ(lastTo(kWrite).field("gameid"), "5002");
    EXPECT_NE(lastTo(kWrite).field("red"), "0");
    // Another 10.5 seconds take the clock past the five-second mark, so the new game asks for its
    // own winning number.
    h.advance(10500);
    EXPECT_EQ(lastTo(kWinRead).field("gameid"), "5002");
}

TEST_F(SettlementTest, AWinningNumberNamingAnotherGameIsNotTakenForThisOne) {
    enterGame(currentGame(6));
    h.advance(1000);
    // Everything but the id would pass for a win of 360, so the id alone has to keep the number
    // and the payout out of this game.
    nlohmann::json other = winningNumber("pt3", 360, "Win", true);
    other["gameid"] = "4990";
    answerLastTo(kWinRead, other);

    EXPECT_EQ(screen(), kGameScreen);
    EXPECT_EQ(h.gameRecord().currGID, "5001");
    EXPECT_FALSE(h.visit<GameScreen>().spin.numberArrived());
    EXPECT_EQ(h.gameRecord().payoutAmount, 0u);
}

TEST_F(SettlementTest, NoBetIsSentWhileTheRefreshIsOutAndTheNextGameThenTakesOne) {
    playToSpinEnd(0, 0, "No bet");
    h.advance(2000 + 3000 + 3200);
    ASSERT_TRUE(h.lastRequest().goesTo(kRead));
    dragChipOnto(h, "red");
    h.tap("betBoard.bet_btn");
    // The tap sends nothing while the refresh is unanswered, since the id of the next game is not
    // known yet.
    EXPECT_EQ(countTo(kWrite), 0u);

    nlohmann::json next = currentGame(60, 1000);
    next["gameid"] = "5002";
    answerLastTo(kRead, next);
    // A chip is dragged again because the refresh returned the earlier one.
    dragChipOnto(h, "red");
    h.tap("betBoard.bet_btn");
    ASSERT_EQ(countTo(kWrite), 1u);
    EXPECT_EQ(lastTo(kWrite).field("gameid"), "5002");
}

TEST_F(SettlementTest, AnAnswerToTheBetOfAnEarlierGameLeavesTheCurrentOneOpen) {
    struct Case {
        const char* why;
        std::function<void(std::size_t)> answer;
    };
    const Case cases[] = {
        {"refused",
         [&](std::size_t write) {
             h.replyTo(write, R"({"Status":"fail","Msg":"Betting for this game is closed."})");
         }},
        {"lost", [&](std::size_t write) { h.http.failTransport(write); }},
    };
    for (const Case& c : cases) {
        enterGame(currentGame(20));
        dragChipOnto(h, "red");
        h.tap("betBoard.bet_btn");
        std::size_t write = indexOfLastTo(kWrite);
        // From 20 seconds this leaves five on the clock, so the winning number can be answered
        // while the bet is still unanswered.
        h.advance(15000);
        answerLastTo(kWinRead, winningNumber("pt17", 0, "Lose", true));
        h.advance(kToSpinEnd + 2000 + 3000 + 3200);
        nlohmann::json next = currentGame(60, 995);
        next["gameid"] = "5002";
        answerLastTo(kRead, next);

        // The old bet fails only now, with game 5002 open. Neither a refusal nor a lost connection
        // may move the player to the lobby, disable betting or alter the 995 credit.
        c.answer(write);
        h.settle();
        EXPECT_EQ(screen(), kGameScreen) << c.why;
        EXPECT_TRUE(h.enabled("betBoard.bet_btn")) << c.why;
        EXPECT_EQ(h.text("betBoard.credit_txt"), "995") << c.why;
        dragChipOnto(h, "red");
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, ARefusedBetWithNoClockRunningLeavesTheWayBack) {
    playToSpinEnd(0, 0, "No bet");
    h.advance(2000 + 3000 + 3200);
    // A refused refresh brings no new countdown, so no later clock step could reopen the back
    // button after the bet is refused too.
    answerLastTo(kRead, {{"Status", "fail"}, {"Msg", "Your session has ended."}});
    dragChipOnto(h, "red");
    h.tap("betBoard.bet_btn");
    answerLastTo(kWrite, {{"Status", "fail"}, {"Msg", "Your session has ended."}});

    EXPECT_EQ(info(), "Your session has ended.");
    EXPECT_TRUE(h.enabled("betBoard.back_btn"));
    h.tap("betBoard.back_btn");
    EXPECT_EQ(screen(), kLobbyScreen);
}

TEST_F(SettlementTest, RefreshFailuresLeaveForTheLobbyAndARefusalOnlyTellsWhy) {
    struct Case {
        std::function<void(HeadlessApp&)> answer;
        const char* lobbyText;  // null: the game screen stays
    };
    // Lost transport and a security failure share one message; a body that is not JSON and a
    // record lacking most of its fields share the other. A well-formed refusal keeps the player in
    // the game and shows the server's own text.
    const Case cases[] = {
        {[](HeadlessApp& app) { app.failTransport(); }, "Network Error!!!"},
        {[](HeadlessApp& app) { app.failSecurity(); }, "Network Error!!!"},
        {[](HeadlessApp& app) { app.reply("<html>502</html>"); }, "Internet connection error!!!"},
        {[](HeadlessApp& app) {
             app.reply(R"({"Status":"OK","Msg":"Current game data","gameid":"1"})");
         },
         "Internet connection error!!!"},
        {[](HeadlessApp& app) { app.reply(R"({"Status":"fail","Msg":"Server busy."})"); }, nullptr},
    };
    for (const Case& c : cases) {
        playToSpinEnd(0, 0, "No bet");
        h.advance(2000 + 3000 + 3200);
        ASSERT_TRUE(h.lastRequest().goesTo(kRead));
        c.answer(h);
        EXPECT_FALSE(h.clockRuns());
        if (c.lobbyText != nullptr) {
            EXPECT_EQ(screen(), kLobbyScreen) << c.lobbyText;
            EXPECT_EQ(lobbyMessage(), c.lobbyText);
            // The player is already in the lobby, so the game screen checks and the way back do
            // not apply.
            continue;
        }
        EXPECT_EQ(screen(), kGameScreen);
        EXPECT_EQ(info(), "Server busy.");
        EXPECT_TRUE(h.enabled("betBoard.bet_btn")) << "the board stays as the refresh found it";
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, AWinWithABetKeepsTheBoardClosedUntilTheTake) {
    struct Case {
        double bet;
        double win;
        const char* status;
        bool staysClosed;
    };
    for (Case c :
         {Case{10, 360, "Win", true}, Case{10, 0, "Win", false}, Case{10, 0, "Lose", false}}) {
        playToSpinEnd(c.bet, c.win, c.status);
        // The refresh is still unanswered here, so the closed board follows from the winning
        // number alone.
        h.advance(2000 + 3000 + 3200);
        EXPECT_EQ(!h.enabled("betBoard.bet_btn"), c.staysClosed) << c.win << c.status;
        h.visit<GameScreen>().backToLobby("");
    }
}

TEST_F(SettlementTest, ARefusedRefreshAfterAWinLeavesTheBoardClosedButTheWayBackOpen) {
    playToSpinEnd(10, 360, "Win");
    h.advance(2000 + 3000 + 3200);
    answerLastTo(kRead, {{"Status", "fail"}, {"Msg", "Session expired."}});
    EXPECT_EQ(info(), "Session expired.");
    EXPECT_FALSE(h.enabled("betBoard.bet_btn"));
    EXPECT_FALSE(h.enabled("betBoard.take_btn"));
    EXPECT_FALSE(h.clockRuns());
    // Full alpha matters as well as being enabled: a back button that is locked is drawn at 0.5.
    EXPECT_DOUBLE_EQ(h.part("betBoard.back_btn").alpha(), 1);
    h.tap("betBoard.back_btn");
    EXPECT_EQ(screen(), kLobbyScreen);
}

TEST_F(SettlementTest, AWinWaitingLetsThePlayerLeaveOnlyWhenItsTakeFlagIsOne) {
    struct Case {
        bool afterASpin;
        double take;
    };
    // The take flag must decide the same way whether the win is met on entering or arrives with
    // the refresh after a spin.
    for (Case c : {Case{false, 0}, Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
        nlohmann::json held = previousWin(800, 360, 10);
        held["take"] = c.take;
        if (c.afterASpin) {
            playToSpinEnd(10, 360, "Win");
            h.advance(2000 + 3000 + 3200);
            answerLastTo(kRead, held);
        } else {
            enterGame(held);
        }
        std::string why = (c.afterASpin ? "after a spin, take " : "entering, take ") +
                          std::to_string(static_cast<int>(c.take));
        EXPECT_TRUE(h.enabled("betBoard.take_btn")) << why;
        EXPECT_FALSE(h.enabled("betBoard.bet_btn")) << why;
        bool leaves = c.take == 1;
        EXPECT_EQ(h.enabled("betBoard.back_btn"), leaves) << why;
        EXPECT_DOUBLE_EQ(h.part("betBoard.back_btn").alpha(), leaves ? 1.0 : 0.5) << why;
        h.tap("betBoard.back_btn");
        EXPECT_EQ(screen(), leaves ? kLobbyScreen : kGameScreen) << why;
        if (screen() == kGameScreen) {
            h.visit<GameScreen>().backToLobby("");
        }
        // The record outlives the game screen, so the flag is cleared to keep one case from
        // influencing the next.
        h.gameRecord().roulettePrevTake = 0;
    }
}

TEST_F(SettlementTest, GamesFollowOneAnotherWithoutEnd) {
    enterGame(currentGame(6));
    for (int game = 0; game < 3; ++game) {
        // The extra 100 ms make sure the step from six to five seconds has happened in each round.
        h.advance(1100);
        ASSERT_TRUE(h.lastRequest().goesTo(kWinRead)) << game;
        answerLastTo(kWinRead, winningNumber("pt5", 0, "No bet", false));
        h.advance(kToSpinEnd + 8200);
        ASSERT_TRUE(h.lastRequest().goesTo(kRead)) << game;
        answerLastTo(kRead, currentGame(6));
        EXPECT_EQ(h.text("betBoard.time_txt"), "00:06");
    }
}

TEST_F(SettlementTest, TheToggleSwitchesTheViewAndAWheelBroughtInSpins) {
    enterGame(currentGame(60));
    // The button is made visible by hand so that the tap can reach it in an open game.
    h.part("btnBet").setVisible(true);
    h.tap("btnBet");
    // The slide takes 3000 ms; the rest lets the spin begin, so the wheel has already turned away
    // from 0.
    h.advance(3100);
    EXPECT_FALSE(h.gameRecord().showBoard);
    EXPECT_NEAR(h.part("wheel_mc").y(), 0, 1e-9);
    EXPECT_EQ(h.played().back(), "WheelSpin");
    EXPECT_NE(h.part("wheel_mc.wheel").rotation(), 0);
}

}  // namespace
}  // namespace roulette::test
