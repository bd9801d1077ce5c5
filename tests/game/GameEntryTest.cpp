/*
 * Follows the way from the lobby into the game screen: play now sends one read request, and the
 * reply decides what opens. A current game opens the board according to the seconds left and any
 * bet already held, a previous win opens it waiting for the take, and anything else leaves the
 * player in the lobby with a message. Replies are supplied by the test, so the state before and
 * after the answer can be checked apart. The last test covers the way back.
 */
#include <gtest/gtest.h>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "game/GameEntry.h"
#include "game/GameScreen.h"
#include "game/support/GameFixture.h"
#include "lobby/LobbyScreen.h"

namespace roulette::test {
namespace {

constexpr const char* kRead = "roulette/flashreader/roulette_read.php";

class GameEntryTest : public GameFixture {
  protected:
    BetBoard& board() { return h.visit<GameScreen>().board(); }
    // One chip stands in for the rack; the board counts as open when both that chip and the bet
    // button can be used.
    bool boardOpen() { return h.enabled("betBoard.bet_btn") && h.enabled("betBoard.coin5"); }
};

TEST_F(GameEntryTest, PlayNowAsksForTheCurrentGameAndWaits) {
    h.visit<LobbyScreen>().onPlayNowFun();
    h.settle();
    EXPECT_TRUE(h.lastRequest().goesTo(kRead));
    EXPECT_EQ(h.lastRequest().field("userid"), kPlayer);
    EXPECT_EQ(h.lastRequest().field("run"), "true");
    EXPECT_EQ(lobbyMessage(), "Please wait while loading game data ...");
    EXPECT_EQ(h.played().back(), "Click");
    // No reply has been given yet, and the screen changes only once one arrives.
    EXPECT_EQ(screen(), kLobbyScreen);
}

TEST_F(GameEntryTest, TheLobbyWaitsWithItsButtonsOutOfUseUntilTheReply) {
    h.tap("lobby_mc.playnow_btn");
    ASSERT_TRUE(h.lastRequest().goesTo(kRead));
    EXPECT_TRUE(h.visible("lobby_mc.loading_mc"));
    for (const char* button : {"lobby_mc.playnow_btn", "lobby_mc.refchips_btn",
                               "lobby_mc.logout_btn", "lobby_mc.snd_mc.sndoff_btn"}) {
        EXPECT_FALSE(h.enabled(button)) << button;
        EXPECT_DOUBLE_EQ(h.part(button).alpha(), 0.5) << button;
    }
    EXPECT_DOUBLE_EQ(h.part("lobby_mc.buy_package").alpha(), 1) << "loses its action, not its look";
    // Counted after the first request, so the two taps that follow can be shown to send nothing
    // while the lobby waits.
    std::size_t sent = h.requestCount();
    h.tap("lobby_mc.playnow_btn");
    h.tap("lobby_mc.buy_package");
    EXPECT_EQ(h.requestCount(), sent);

    // A failed request ends the wait like any other answer; the lobby has to be usable again for a
    // second try.
    h.failTransport();
    EXPECT_FALSE(h.visible("lobby_mc.loading_mc"));
    EXPECT_TRUE(h.enabled("lobby_mc.playnow_btn"));
    EXPECT_DOUBLE_EQ(h.part("lobby_mc.playnow_btn").alpha(), 1);
    h.tap("lobby_mc.playnow_btn");
    EXPECT_EQ(h.requestCount(), sent + 1) << "play now answers again";
}

TEST_F(GameEntryTest, ARunningGameOpensTheBoardInStepWithTheServer) {
    nlohmann::json data = currentGame(60, 1250);
    // The ids are sent as text here, and both must arrive in the record unchanged.
    data["gameid"] = "777";
    data["prev_gameid"] = "776";
    enterGame(data);
    ASSERT_EQ(screen(), kGameScreen);
    GameRecord& record = h.gameRecord();
    EXPECT_EQ(record.currGID, "777");
    EXPECT_EQ(record.prevGID, "776");
    EXPECT_EQ(h.text("betBoard.time_txt"), "01:00");
    EXPECT_EQ(h.color("betBoard.time_txt"), 0xFFFFFFu);
    EXPECT_EQ(h.text("betBoard.credit_txt"), "1250");
    EXPECT_EQ(h.text("betBoard.bet_txt"), "0");
    EXPECT_EQ(h.text("betBoard.paid_txt"), "0");
    EXPECT_TRUE(boardOpen());
    EXPECT_TRUE(board().glowing());
    h.advance(1000);
    EXPECT_EQ(h.text("betBoard.time_txt"), "00:59");
}

// Expected state right after entry for a given number of seconds left.
struct EntryTiming {
    double seconds;
    bool glow;
    bool open;
    bool backWorks;
};

// Joins the game fixture with the value-parameter interface, which TEST_P needs to reach GetParam.
class EntryTimingTest : public GameEntryTest, public ::testing::WithParamInterface<EntryTiming> {};

TEST_P(EntryTimingTest, TheSecondsLeftDecideGlowBoardAndBackButton) {
    const EntryTiming& c = GetParam();
    enterGame(currentGame(c.seconds));
    ASSERT_EQ(screen(), kGameScreen);
    EXPECT_EQ(board().glowing(), c.glow);
    EXPECT_EQ(boardOpen(), c.open);
    EXPECT_EQ(h.enabled("betBoard.back_btn"), c.backWorks);
    EXPECT_DOUBLE_EQ(h.part("betBoard.back_btn").alpha(), c.backWorks ? 1.0 : 0.5);
    h.advance(1000);
    // Only a start at 16 arrives at 15 on the first tick. Starts at 21 and 20 are still above it,
    // and those at 15 and 3 are already past it, so none of these posts a bet.
    bool closesOnThisTick = c.seconds == 16;
    EXPECT_EQ(info() == "Please wait while accepting your bet ...", closesOnThisTick);
    EXPECT_NE(info(), "Bet time is over.") << "the automatic submission follows at once";
    EXPECT_EQ(countTo("roulette/flashreader/roulette_write.php"), closesOnThisTick ? 1u : 0u);
}

// The values lie on either side of the two limits: the glow needs more than 20 seconds, while the
// open board and the back button need more than 15.
INSTANTIATE_TEST_SUITE_P(Entering, EntryTimingTest,
                         ::testing::Values(EntryTiming{21, true, true, true},
                                           EntryTiming{20, false, true, true},
                                           EntryTiming{16, false, true, true},
                                           EntryTiming{15, false, false, false},
                                           EntryTiming{3, false, false, false}));

// Two chips are expected from the slots set here: pt17 and red have stakes, split_0_1 is sent as
// zero and pt3 is left out, so neither of these gets a chip.
TEST_F(GameEntryTest, StakesTheServerHoldsShowAsDisplayChipsOnAClosedBoard) {
    nlohmann::json data = currentGame(60);
    data["bidin_current"] = true;
    data["pt17"] = 100;
    data["red"] = "25";
    data["split_0_1"] = 0;
    data["total_bet"] = 125;
    data.erase("pt3");
    enterGame(data);
    EXPECT_FALSE(boardOpen());
    EXPECT_EQ(h.text("betBoard.bet_txt"), "125");
    ASSERT_EQ(h.visit<GameScreen>().chipArr1.size(), 2u);
    EXPECT_EQ(h.visit<GameScreen>().chipArr1[0].getAs<Chip>()->valueTxt().text(), "100");
    EXPECT_EQ(h.visit<GameScreen>().chipArr1[1].getAs<Chip>()->valueTxt().text(), "25");
    // A display chip carries its amount in the label alone; its own value stays zero.
    EXPECT_EQ(h.visit<GameScreen>().chipArr1[0].getAs<Chip>()->chipValue(), 0u);
    EXPECT_EQ(h.gameRecord().rouletteBetArr.size(), 159u);
    BetBoard& board = h.visit<GameScreen>().board();
    // The tile's anchor is in board coordinates and the chip's bounds are in stage coordinates, so
    // the anchor is converted before the centres are compared.
    const Point anchor = board.part().localToStage(board.tileNamed("pt17")->anchor());
    const Rect shown = h.visit<GameScreen>().chipArr1[0].getAs<Chip>()->stageBounds();
    EXPECT_DOUBLE_EQ(shown.x + shown.w / 2, anchor.x) << "centred on the straight";
    EXPECT_DOUBLE_EQ(shown.y + shown.h / 2, anchor.y) << "centred on the straight";
}

TEST_F(GameEntryTest, HistoryShowsTheRecentNumbersInTheirColours) {
    nlohmann::json data = currentGame(60);
    // The list keeps its order on screen: the first entry goes to pwn0_txt, the fourth to
    // pwn3_txt. Both zeros are green, and pt37 is shown as 00.
    data["roulette_history"] = {"pt37", "pt0", "pt17", "pt1"};
    h.visit<LobbyScreen>().onPlayNowFun();
    h.reply(data.dump());
    struct Case {
        const char* field;
        const char* text;
        std::uint32_t colour;
    };
    for (Case c : {Case{"betBoard.pwn0_txt", "00", GameEntry::kHistoryGreen},
                   Case{"betBoard.pwn1_txt", "0", GameEntry::kHistoryGreen},
                   Case{"betBoard.pwn2_txt", "17", GameEntry::kHistoryBlack},
                   Case{"betBoard.pwn3_txt", "1", GameEntry::kHistoryRed}}) {
        EXPECT_EQ(h.text(c.field), c.text);
        EXPECT_EQ(h.color(c.field), c.colour) << c.field;
    }
}

// The win belongs to the previous game, so the countdown stands still and betting stays closed
// until the player takes it.
TEST_F(GameEntryTest, AHeldWinOpensTheScreenWaitingForTheTake) {
    nlohmann::json data = previousWin(95, 360, 10);
    data["pt17"] = 10;
    enterGame(data);
    ASSERT_EQ(screen(), kGameScreen);
    EXPECT_EQ(h.text("betBoard.credit_txt"), "95");
    EXPECT_EQ(h.text("betBoard.bet_txt"), "10");
    EXPECT_EQ(h.text("betBoard.paid_txt"), "360");
    EXPECT_TRUE(board().glowing());
    EXPECT_FALSE(boardOpen());
    EXPECT_TRUE(h.enabled("betBoard.take_btn"));
    EXPECT_DOUBLE_EQ(h.part("betBoard.take_btn").alpha(), 1.0);
    EXPECT_EQ(h.visit<GameScreen>().chipArr1.size(), 1u);
    std::string clock = h.text("betBoard.time_txt");
    // Three seconds would be three steps of a running clock.
    h.advance(3000);
    EXPECT_EQ(h.text("betBoard.time_txt"), clock);
}

TEST_F(GameEntryTest, FailuresKeepTheLobbyAndGiveItsButtonsBack) {
    struct Case {
        std::function<void(HeadlessApp&)> answer;
        std::string message;
    };
    // A server message is shown as it came, even with status OK when its text names no known game
    // form. Replies that cannot be parsed or lack needed fields give the connection text instead.
    const Case cases[] = {
        {[](HeadlessApp& app) { app.failTransport(); }, "Network Error!!!"},
        {[](HeadlessApp& app) { app.failSecurity(); }, "Network Error!!!"},
        {[](HeadlessApp& app) { app.reply(R"({"Status":"fail","Msg":"Account locked."})"); },
         "Account locked."},
        {[](HeadlessApp& app) { app.reply(R"({"Status":"OK","Msg":"Something else"})"); },
         "Something else"},
        {[](HeadlessApp& app) { app.reply("<html>oops</html>"); }, "Internet connection error!!!"},
        {[](HeadlessApp& app) {
             // The message announces a current game, but there is no timer or balance, so the
             // reply is not usable.
             app.reply(R"({"Status":"OK","Msg":"Current game data","gameid":"1"})");
         },
         "Internet connection error!!!"},
    };
    for (const Case& c : cases) {
        h.visit<LobbyScreen>().onPlayNowFun();
        h.settle();
        c.answer(h);
        EXPECT_EQ(screen(), kLobbyScreen);
        EXPECT_EQ(lobbyMessage(), c.message);
    }
}

// The request is still open when the screen changes; its reply must not pull the player from the
// login screen into a game.
TEST_F(GameEntryTest, AReplyAfterTheLobbyWasLeftOpensNothing) {
    h.visit<LobbyScreen>().onPlayNowFun();
    h.settle();
    h.app().gotoScreen(kLoginScreen);
    h.reply(currentGame(60).dump());
    EXPECT_EQ(screen(), kLoginScreen);
}

TEST_F(GameEntryTest, BackLeavesForTheLobbyWithTheBalanceUnchanged) {
    enterGame(currentGame(60, 800));
    dragChipOnto(h, "pt17");
    dragChipOnto(h, "red");
    // Two chips of 5 have left the credits: 800 less 10 is 790.
    EXPECT_EQ(h.text("betBoard.credit_txt"), "790");
    std::size_t sent = h.requestCount();
    h.tap("betBoard.back_btn");
    EXPECT_EQ(screen(), kLobbyScreen);
    // The placed chips were never posted, so leaving sends nothing and the full 800 is back in the
    // lobby.
    EXPECT_EQ(h.requestCount(), sent);
    EXPECT_DOUBLE_EQ(h.app().chips, 800);
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "800");
    EXPECT_EQ(h.gameRecord().timeRemaining, 75u);
    EXPECT_FALSE(h.clockRuns());
}

}  // namespace
}  // namespace roulette::test
