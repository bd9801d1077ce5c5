/*
 * Drives the lobby screen through taps and scripted server replies, and checks what the player
 * then sees and hears and what is sent to the server. The fixture hands over a logged-in player
 * with 1250 chips and a closed panel, which the first test pins down. A tap that needs the server
 * leaves its request open until the test replies to it or fails it, so the waiting state can be
 * checked in between. Tests that compare sounds clear the recorded ones first, so that what the
 * set-up played does not count.
 */
#include "lobby/LobbyFixture.h"
#include "lobby/LobbyScreen.h"

namespace roulette {
namespace {

constexpr const char* kRefresh = "lobby_mc.refchips_btn";
constexpr const char* kSoundOff = "lobby_mc.snd_mc.sndoff_btn";
constexpr const char* kSoundOn = "lobby_mc.snd_mc.sndon_btn";

using LobbyTest = LobbyFixture;

TEST_F(LobbyTest, SetUpShowsThePlayerTheBalanceAndAClosedPanel) {
    EXPECT_EQ(h.text("lobby_mc.uname_txt"), "username: Alice");
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
    EXPECT_EQ(h.text("lobby_mc.game_loading_mess_txt"), "");
    EXPECT_FALSE(h.visible("lobby_mc.loading_mc"));
    EXPECT_FALSE(h.visible("lobby_mc.loading1_mc"));
    EXPECT_TRUE(h.visible(kSoundOff));
    EXPECT_FALSE(h.visible(kSoundOn));
    EXPECT_EQ(page(), kPanelClosed);
    EXPECT_EQ(h.part("lobby_mc.allwininfo_mc").childCount(), 0u);
}

TEST_F(LobbyTest, TheBalanceShowsInPlainDecimals) {
    // The first value would come out as 1.23457e+06 with a stream's default formatting, the second
    // has to keep its fraction, and zero has to show as a digit and not as an empty label.
    for (auto [chips, shown] : {std::pair{1234567.0, "1234567"}, {12.5, "12.5"}, {0.0, "0"}}) {
        h.app().chips = chips;
        h.visit<LobbyScreen>().showBalance();
        EXPECT_EQ(h.text("lobby_mc.chips_txt"), shown);
    }
}

TEST_F(LobbyTest, ReturningFromTheGameShowsTheRecordsBalanceAndTheSoundState) {
    // Leaves a page open on purpose, so that the closed panel expected below is the work of the
    // return to the lobby.
    h.tap("lobby_mc.htp_btn");
    // The record is changed behind the screen's back. The label and the switch can be right
    // afterwards only if they are read from the app again.
    h.app().chips = 777;
    h.app().utils.soundsOn = false;
    h.app().gotoScreen(kLobbyScreen);
    h.visit<LobbyScreen>().lobbyInit();
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "777");
    EXPECT_EQ(page(), kPanelClosed);
    EXPECT_TRUE(h.visible(kSoundOn));
    EXPECT_FALSE(h.visible(kSoundOff));
}

TEST_F(LobbyTest, EveryButtonButTheSoundSwitchClicks) {
    for (const char* button : {"lobby_mc.htp_btn", "lobby_mc.report_btn", "lobby_mc.pointtrans_btn",
                               "lobby_mc.buy_package", "lobby_mc.comesoon_btn"}) {
        clearSounds();
        h.tap(button);
        EXPECT_EQ(h.played(), std::vector<std::string>{"Click"}) << button;
        // The coming-soon button opens no page, so there is nothing to close after it. After the
        // others the panel must go, or its backdrop would take the next tap.
        if (page() != kPanelClosed) {
            tapBackdrop();
        }
    }
}

TEST_F(LobbyTest, ComingSoonOnlyClicks) {
    // Compared with the count after the tap, so it does not matter what the set-up has already
    // sent.
    std::size_t requests = h.requestCount();
    clearSounds();
    h.tap("lobby_mc.comesoon_btn");
    EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});
    EXPECT_EQ(h.requestCount(), requests);
    EXPECT_EQ(page(), kPanelClosed);
    EXPECT_EQ(h.text("lobby_mc.game_loading_mess_txt"), "");
}

TEST_F(LobbyTest, EachPageButtonTurnsThePanelToItsPage) {
    const std::pair<const char*, int> buttons[] = {{"lobby_mc.report_btn", kReportPage},
                                                   {"lobby_mc.htp_btn", kHowToPlayPage},
                                                   {"lobby_mc.profile_btn", kProfilePage},
                                                   {"lobby_mc.buy_package", kPackagesPage},
                                                   {"lobby_mc.pointtrans_btn", kTransferPage}};
    for (auto [button, expected] : buttons) {
        h.tap(button);
        EXPECT_EQ(page(), expected) << button;
        EXPECT_TRUE(h.visible(onPage("stg_mc")));
        // Closes the panel by code, so the loop does not depend on how each page lets itself be
        // closed.
        h.visit<LobbyScreen>().panel.turnTo(kPanelClosed);
    }
}

TEST_F(LobbyTest, CloseControlAndBackdropCloseThePanelWithTheCloseSound) {
    for (bool onBackdrop : {false, true}) {
        h.tap("lobby_mc.report_btn");
        clearSounds();
        if (onBackdrop) {
            tapBackdrop();
        } else {
            tapPage("close1_btn");
        }
        EXPECT_EQ(page(), kPanelClosed) << onBackdrop;
        // The whole list is compared, so a Click played along with the closing sound would fail
        // here too.
        EXPECT_EQ(h.played(), std::vector<std::string>{"ClickClose"});
        EXPECT_EQ(h.part("lobby_mc.allwininfo_mc").childCount(), 0u);
    }
}

TEST_F(LobbyTest, TheBackdropKeepsTheLobbyButtonsOutOfReachWhileAPageShows) {
    h.tap("lobby_mc.htp_btn");
    // A press on the page's own window is not a press on the backdrop and leaves the page open.
    h.tap(onPage("window"));
    EXPECT_EQ(page(), kHowToPlayPage);
    // The button lies beneath the backdrop, which takes the press: the panel closes, but the
    // player stays logged in.
    h.tap("lobby_mc.logout_btn");
    EXPECT_EQ(page(), kPanelClosed);
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
    EXPECT_EQ(requestsTo("logout.php"), 0u);
}

TEST_F(LobbyTest, ClosingThePanelClearsTheOrderHistoryFlag) {
    h.tap("lobby_mc.buy_package");
    // Set by hand in place of a press on the order history button. While it is set, a picked date
    // asks for orders instead of the report.
    h.visit<LobbyScreen>().isOrderHisClick = true;
    tapPage("close1_btn");
    EXPECT_FALSE(h.visit<LobbyScreen>().isOrderHisClick);
}

TEST_F(LobbyTest, LogoutGoesBackToTheLoginScreen) {
    h.tap("lobby_mc.logout_btn");
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    // No reply is given, so the change to the login screen does not wait for the server.
    EXPECT_EQ(h.lastPath(), "roulette/logout.php");
}

TEST_F(LobbyTest, RefreshShowsTheServersBalance) {
    h.tap(kRefresh);
    EXPECT_EQ(h.lastPath(), "roulette/refresh_chips.php");
    // The field called username carries the player id, not the name shown in the lobby.
    EXPECT_EQ(h.lastRequest().fields, (std::map<std::string, std::string>{{"username", "P-77"}}));
    EXPECT_TRUE(h.visible("lobby_mc.loading1_mc"));
    EXPECT_FALSE(h.enabled(kRefresh));
    // A second press while the first request is open must send nothing, so the count stays at one.
    h.tap(kRefresh);
    EXPECT_EQ(requestsTo("refresh_chips.php"), 1u);

    h.reply(R"({"Status":"OK","Msg":"ignored","balance":4321.5})");
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "4321.5");
    EXPECT_EQ(h.app().chips, 4321.5);
    EXPECT_EQ(h.text("lobby_mc.game_loading_mess_txt"), "");
    EXPECT_FALSE(h.visible("lobby_mc.loading1_mc"));
    EXPECT_TRUE(h.enabled(kRefresh));
}

TEST_F(LobbyTest, AFailedRefreshChangesNothingButGivesTheButtonBack) {
    // A refusal whose balance of 1 must not be taken over, a body that is not JSON, an OK that
    // lacks the balance, and two failures below the level of a reply.
    const std::function<void()> failures[] = {
        [&] { h.reply(R"({"Status":"fail","Msg":"No such player","balance":1})"); },
        [&] { h.reply("<html>busy</html>"); },
        [&] { h.reply(R"({"Status":"OK"})"); },
        [&] { h.failTransport(); },
        [&] { h.failSecurity(); },
    };
    for (const auto& fail : failures) {
        h.tap(kRefresh);
        fail();
        EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
        EXPECT_EQ(h.app().chips, 1250);
        EXPECT_EQ(h.text("lobby_mc.game_loading_mess_txt"), "");
        EXPECT_FALSE(h.visible("lobby_mc.loading1_mc"));
        EXPECT_TRUE(h.enabled(kRefresh));
    }
    // Five failures, five requests: had one of them left the button disabled, the next tap would
    // have sent nothing.
    EXPECT_EQ(requestsTo("refresh_chips.php"), 5u);
}

TEST_F(LobbyTest, TheSoundSwitchSilencesAndRestores) {
    clearSounds();
    h.tap(kSoundOff);
    EXPECT_FALSE(h.app().utils.soundsOn);
    // stopAll is the sole call, so switching off does not play a click of its own.
    EXPECT_EQ(h.sounds.calls, std::vector<std::string>{"stopAll"});
    EXPECT_TRUE(h.visible(kSoundOn));
    EXPECT_FALSE(h.visible(kSoundOff));

    // Opening and closing a page would normally play two sounds, and both must stay silent now.
    h.tap("lobby_mc.htp_btn");
    tapPage("close1_btn");
    EXPECT_TRUE(h.played().empty());

    h.tap(kSoundOn);
    EXPECT_TRUE(h.app().utils.soundsOn);
    // Played on switching back on, despite its name, and it can be heard because the flag is set
    // again by then.
    EXPECT_EQ(h.played(), std::vector<std::string>{"SndOFF"});
    EXPECT_TRUE(h.visible(kSoundOff));
    EXPECT_FALSE(h.visible(kSoundOn));
}

}  // namespace
}  // namespace roulette
