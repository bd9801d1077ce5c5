/*
 * Plays several games in a row between the headless client and a loopback game server over real
 * HTTP, and compares the money on both sides. Time is virtual and shared: play moves the server's
 * elapsed time and the client's clock in small steps and waits for open requests after each. The
 * counting HTTP client tells when nothing is outstanding, which keeps slow replies from drifting
 * into later game phases. The single test bets, repeats and takes as the screen offers it, and
 * then checks balance, ledger and audit.
 */
#include <gtest/gtest.h>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/Chip.h"
#include "game/GameScreen.h"
#include "game/support/CountingHttpClient.h"
#include "game/support/GameFixture.h"
#include "game/support/LoopbackGameServer.h"
#include "harness/HeadlessApp.h"
#include "lobby/LobbyScreen.h"
#include "platform/net/CurlHttpClient.h"

namespace roulette::test {
namespace {

constexpr const char* kUser = "luckyone";
constexpr const char* kPassword = "Secret1";
constexpr double kStepMs = 50;
// Red and black, 0 and 00: whatever the draw, the bet wins something.
constexpr std::array<const char*, 4> kCoveringSlots = {"red", "black", "pt0", "pt37"};

class LoopbackGamesTest : public ::testing::Test {
  protected:
    // The player has to exist on the server and be remembered by the client before start, because
    // the test expects to find itself in the lobby without logging in by hand.
    LoopbackGamesTest() : h(realServer()) {
        server.registerPlayer(kUser, kPassword);
        h.rememberPlayer(kUser, kPassword);
        server.startNextGameAt(70);
        // Zero point for the server's elapsed time, which is the client's clock less this value.
        startMs_ = h.clock.nowMs();
        h.start();
        settleExchanges();
    }

    HeadlessApp::Options realServer() {
        HeadlessApp::Options options;
        // Holds the app back until the constructor has prepared the player and the first game.
        options.start = false;
        options.serverBase = server.baseAddress();
        options.makeHttp = [this](UiQueue& queue) {
            auto counting =
                std::make_unique<CountingHttpClient>(std::make_unique<CurlHttpClient>(queue));
            // The app owns the client; this raw pointer is kept beside it only to ask for the
            // number of open requests.
            http = counting.get();
            return counting;
        };
        return options;
    }

    // Lets the server answer everything sent, on the UI thread, before time moves on.
    void settleExchanges() {
        // A fatal assertion can only return from a void function, which is why the waiting helpers
        // return nothing.
        ASSERT_TRUE(h.waitUntil([this] { return http->outstanding() == 0; }));
    }

    // Virtual time for both sides, in small steps, each step's requests answered.
    void play(double ms) {
        for (double done = 0; done < ms; done += kStepMs) {
            // The server is brought to the current time before the client moves, so requests sent
            // during this step are answered at the time the step began, at most 50 ms behind.
            server.setElapsed(h.clock.nowMs() - startMs_);
            h.advance(kStepMs);
            settleExchanges();
        }
    }
    // The condition is tested before any time passes, so one that already holds costs nothing. A
    // limit of 120000 ms allows 2400 steps.
    void playUntil(const std::function<bool()>& done, double limitMs) {
        for (double spent = 0; !done(); spent += kStepMs) {
            ASSERT_LT(spent, limitMs) << "gave up waiting: " << describe();
            play(kStepMs);
        }
    }

    std::string describe() {
        std::string where = "screen " + std::to_string(h.app().currentScreen()) + " at " +
                            std::to_string(h.gameRecord().timeRemaining) + " s";
        for (const char* path : {"betBoard.roulette_info_txt", "lobby_mc.game_loading_mess_txt"}) {
            // A cast of a null or non-text part gives null, so a path that does not exist on the
            // present screen is left out of the description.
            if (auto* text = dynamic_cast<TextField*>(h.find(path))) {
                where += ", '" + text->text() + "'";
            }
        }
        return where;
    }

    BetBoard& board() { return h.visit<GameScreen>().board(); }

    bool repeatOffered() { return h.visible("betBoard.prevbet_btn"); }
    bool takeOffered() { return h.enabled("betBoard.take_btn"); }
    bool bettingOpen() { return h.gameRecord().chipsEnabled && h.enabled("betBoard.coin5"); }

    // Order matters: the server must exist before h, whose options ask for its address, and http
    // must be initialized before h, or its null initializer would wipe out the pointer set while h
    // is built.
    LoopbackGameServer server;
    CountingHttpClient* http = nullptr;
    HeadlessApp h;
    double startMs_ = 0;
};

TEST_F(LoopbackGamesTest, GamesInARowEndWithTheClientsBalanceOnTheServersLedger) {
    ASSERT_EQ(h.app().currentScreen(), kLobbyScreen);
    h.visit<LobbyScreen>().onPlayNowFun();
    settleExchanges();
    ASSERT_EQ(h.app().currentScreen(), kGameScreen);

    int handBets = 0;
    int repeats = 0;
    int takes = 0;
    for (int game = 0; game < 4; ++game) {
        // A game may open with a win to take or with betting. More than 30 seconds leaves room for
        // the bet before the cut-off.
        playUntil(
            [&] { return takeOffered() || (bettingOpen() && h.gameRecord().timeRemaining > 30); },
            120000);
        if (takeOffered()) {
            h.tap("betBoard.take_btn");
            settleExchanges();
            ++takes;
            // After the take the board opens again, and the wait makes sure that enough of the
            // game is left to bet in.
            playUntil([&] { return bettingOpen() && h.gameRecord().timeRemaining > 20; }, 120000);
        }
        double before = h.gameRecord().remainingCoins;
        if (repeatOffered()) {
            h.tap("betBoard.prevbet_btn");
            ++repeats;
        } else {
            for (const char* slot : kCoveringSlots) {
                GameFixture::dragChipOnto(h, slot);
            }
            // Four chips of 5 make 20. A repeat stakes the same 20, so the check on the bet amount
            // below holds on both paths.
            EXPECT_DOUBLE_EQ(h.gameRecord().remainingCoins, before - 20);
            h.tap("betBoard.bet_btn");
            ++handBets;
        }
        settleExchanges();
        EXPECT_EQ(h.gameRecord().betAmount, 20u);
        EXPECT_DOUBLE_EQ(h.app().chips, static_cast<double>(server.balanceOf(kUser)));
        // Waits until the board has given way to the wheel; otherwise the next round could mistake
        // the same game for a new one.
        playUntil([&] { return !h.gameRecord().showBoard; }, 120000);
    }
    playUntil([&] { return takeOffered(); }, 120000);
    h.tap("betBoard.take_btn");
    settleExchanges();
    ++takes;

    EXPECT_GE(handBets, 1);
    EXPECT_GE(repeats, 1);
    EXPECT_GE(takes, 2);
    EXPECT_DOUBLE_EQ(h.app().chips, static_cast<double>(server.balanceOf(kUser)));
    EXPECT_DOUBLE_EQ(h.gameRecord().remainingCoins, static_cast<double>(server.balanceOf(kUser)));
    // The balance is compared with the sum of the ledger entries, so a booking missing from either
    // one shows up.
    EXPECT_EQ(server.balanceOf(kUser), server.ledgerSumOf(kUser));
    // The streamed part is evaluated only when the expectation fails, and then the list has a
    // first entry.
    EXPECT_TRUE(server.auditProblems().empty()) << server.auditProblems().front();
}

}  // namespace
}  // namespace roulette::test
