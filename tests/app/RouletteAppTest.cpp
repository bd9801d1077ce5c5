/*
 * Exercises the app's shell on a headless device: changing screens, the soft keyboard,
 * orientation, background and foreground, and the network overlay. Each test starts from a new
 * HeadlessApp on the login screen, raises device events or input, then reads the state of the
 * screen and of the fake device. Network changes run through a probe, whose result shows or hides
 * the overlay. The overlay belongs to the stage and not to a screen, so it outlasts a change of
 * screen.
 */
#include <gtest/gtest.h>

#include "harness/HeadlessApp.h"

namespace roulette {
namespace {

constexpr const char* kName = "login_mc.uname_txt";
constexpr const char* kPassword = "login_mc.pwd_txt";
constexpr const char* kBackdrop = "login_mc.logintxtbg_mc";
constexpr const char* kMessage = "login_mc.login_mess_txt";

class RouletteAppTest : public ::testing::Test {
  protected:
    HeadlessApp h;
};

TEST_F(RouletteAppTest, StartsAwakeOnScreenOneWithTheOverlayHidden) {
    EXPECT_TRUE(h.device.awake);
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    EXPECT_FALSE(h.visible("net_conn_lost_mc"));
    EXPECT_NE(h.app().shared, nullptr);
    EXPECT_NE(h.app().soPrevBet, nullptr);
}

TEST_F(RouletteAppTest, EveryScreenIsBuiltAfreshUnderTheOverlay) {
    Node& first = h.app().gotoScreen(kRegistrationScreen);
    // Marks the first copy, so a screen that was kept and shown again would give itself away by
    // this position. Addresses would prove less, as a new node may be given a freed one.
    first.get("regs_mc.uname_txt").setX(-500);
    h.settle();
    Node& again = h.app().gotoScreen(kRegistrationScreen);
    EXPECT_NE(again.get("regs_mc.uname_txt").x(), -500);
    EXPECT_EQ(&h.app().screen(), &again);
    Node& root = h.stage.root();
    // The last child is drawn on top, so the overlay must still come last after a new screen has
    // been added.
    EXPECT_EQ(&root.childAt(root.childCount() - 1), &h.app().netOverlay());
    EXPECT_EQ(h.app().netOverlay().name(), "net_conn_lost_mc");
}

TEST_F(RouletteAppTest, TheSoftKeyboardLiftsTheLoginFieldsAndLetsThemDown) {
    h.focus(kName);
    h.advance(260);
    // The three parts rise together by 80: 271.35 - 80 = 191.35, 346.4 - 80 = 266.4 and 270.35 -
    // 80 = 190.35.
    EXPECT_DOUBLE_EQ(h.part(kName).y(), 191.35);
    EXPECT_DOUBLE_EQ(h.part(kPassword).y(), 266.4);
    EXPECT_DOUBLE_EQ(h.part(kBackdrop).y(), 190.35);
    h.blur();
    // Caught part way, the field must lie strictly between its two heights, which shows a glide
    // and not a jump. The 160 added below makes 260 in all, as on the way up.
    h.advance(100);
    EXPECT_GT(h.part(kName).y(), 191.35);
    EXPECT_LT(h.part(kName).y(), 271.35);
    h.advance(160);
    EXPECT_DOUBLE_EQ(h.part(kName).y(), 271.35);
    EXPECT_DOUBLE_EQ(h.part(kPassword).y(), 346.4);
    EXPECT_DOUBLE_EQ(h.part(kBackdrop).y(), 270.35);
}

TEST_F(RouletteAppTest, WithoutAnOnScreenKeyboardTheLoginFieldsStayWhereTheyAre) {
    h.textInput.screenKeyboard = false;
    h.focus(kName);
    h.advance(260);
    // Typing has begun all the same, so it is the on-screen keyboard that lifts the fields and not
    // the focus.
    EXPECT_TRUE(h.textInput.typing);
    EXPECT_DOUBLE_EQ(h.part(kName).y(), 271.35);
    EXPECT_DOUBLE_EQ(h.part(kBackdrop).y(), 270.35);
    h.focus(kPassword);
    h.blur();
    h.advance(260);
    EXPECT_DOUBLE_EQ(h.part(kPassword).y(), 346.4);
}

TEST_F(RouletteAppTest, OnlyATurnToLandscapeAsksForLandscape) {
    h.raise(DeviceEvent::OrientationPortrait);
    EXPECT_EQ(h.device.landscapeRequests, 0);
    h.raise(DeviceEvent::OrientationLandscape);
    EXPECT_EQ(h.device.landscapeRequests, 1);
}

TEST_F(RouletteAppTest, ComingBackTurnsSoundOnEvenIfItWasSwitchedOff) {
    // Switched off by hand first, since otherwise the check after the return could pass with
    // nothing having turned it on.
    h.app().utils.soundsOn = false;
    h.raise(DeviceEvent::Background);
    EXPECT_FALSE(h.device.awake);
    h.raise(DeviceEvent::Foreground);
    EXPECT_TRUE(h.app().utils.soundsOn);
    EXPECT_TRUE(h.device.awake);
}

TEST_F(RouletteAppTest, EachNetworkChangeProbesTheProbeAddress) {
    h.networkChange(true);
    h.networkChange(true);
    EXPECT_EQ(h.probes.startedCount(), 2u);
    EXPECT_EQ(h.probes.last().url, h.app().settings().probeUrl);
    EXPECT_TRUE(h.probes.last().stopped);
}

TEST_F(RouletteAppTest, OnlyTheCurrentProbeIsHeard) {
    // Raised directly, so the first probe has had no answer when the second starts. The answer is
    // then given to the last probe alone.
    h.raise(DeviceEvent::NetworkChange);
    h.raise(DeviceEvent::NetworkChange);
    EXPECT_EQ(h.probes.startedCount(), 2u);
    h.probes.reportLast(false);
    EXPECT_TRUE(h.visible("net_conn_lost_mc"));
}

TEST_F(RouletteAppTest, LostNetworkShowsTheOverlayAndTakesTheEnterKeyAway) {
    // Both fields are filled, so that Enter would send a login if it were still listened to. The
    // same key does send one once the network is back.
    h.typeInto(kName, "alice");
    h.typeInto(kPassword, "secret");
    h.networkChange(false);
    EXPECT_TRUE(h.visible("net_conn_lost_mc"));
    h.key(Key::Enter);
    EXPECT_EQ(h.requestCount(), 0u);

    h.tap("login_mc.new_regs_btn");
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen) << "the overlay takes the touches";

    h.networkChange(true);
    EXPECT_FALSE(h.visible("net_conn_lost_mc"));
    h.key(Key::Enter);
    EXPECT_EQ(h.requestCount(), 1u);
}

TEST_F(RouletteAppTest, NetworkBackDuringALoginBringsEnterBackToAnEmptyPassword) {
    h.typeInto(kName, "alice");
    h.typeInto(kPassword, "secret");
    // Sends the login and empties the password field. The network's return then brings Enter back
    // while that request is still waiting.
    h.key(Key::Enter);
    h.networkChange(true);
    h.key(Key::Enter);
    EXPECT_EQ(h.text(kMessage), "Please enter valid password.");
    // The second Enter was refused for the empty password and sent nothing, so the reply below
    // still belongs to the first login.
    EXPECT_EQ(h.requestCount(), 1u);
    h.reply(R"({"Status":"OK","version_no":"1.0.9","username":"Alice","pid":"7","balance":1})");
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
}

TEST_F(RouletteAppTest, TheOverlayKeepsItsStateAcrossScreens) {
    h.networkChange(false);
    h.app().gotoScreen(kRegistrationScreen);
    EXPECT_TRUE(h.visible("net_conn_lost_mc"));
}

}  // namespace
}  // namespace roulette
