/*
 * Drives the app without a screen through the ways a player can leave: the lobby's logout button,
 * a device key, going to the background and the exit notice. Tests act on the app, look at the
 * logout it sent, then feed a canned reply and check how often the device was asked to exit.
 * Replies are fed by hand, so a test can inspect the state between a logout being sent and being
 * confirmed. The fixture's app starts with nobody logged in, so tests that need a player call
 * logIn first.
 */
#include <gtest/gtest.h>

#include "harness/HeadlessApp.h"

namespace roulette {
namespace {

// The server spells the name "Alice" while logIn types "alice", so later checks for "Alice" show
// that the app uses the spelling from the reply.
constexpr const char* kAccepted =
    R"({"Status":"OK","Msg":"","version_no":"1.0.9","username":"Alice","pid":"P-7","balance":100})";
constexpr const char* kLoggedOut = R"({"Status":"OK","Msg":"Logged out"})";

class LogoutTest : public ::testing::Test {
  protected:
    void logIn() {
        h.submitLogin("alice", "secret");
        h.reply(kAccepted);
        ASSERT_EQ(h.app().currentScreen(), kLobbyScreen);
    }

    // Calls the button's handler directly with a default Event, then settles the app before the
    // caller checks anything.
    void pressLobbyLogout() {
        Event event;
        h.app().logout().onLogoutFun(event);
        h.settle();
    }

    // Counts over the whole life of the app, so a second logout in one test gives 2, and login
    // requests do not disturb the count.
    std::size_t logoutsSent() const {
        std::size_t count = 0;
        for (const auto& request : h.http.requests()) {
            count += request.goesTo("roulette/logout.php") ? 1 : 0;
        }
        return count;
    }

    HeadlessApp h;
};

TEST_F(LogoutTest, TheLobbyButtonLogsOutTheLeavingPlayerAndShowsAnEmptyLoginScreen) {
    logIn();
    pressLobbyLogout();

    EXPECT_EQ(h.lastPath(), "roulette/logout.php");
    // The request still carries the name although the app's own copy is empty by now, so the name
    // has to be read before the player is cleared.
    EXPECT_EQ(h.lastRequest().fields, (std::map<std::string, std::string>{{"username", "Alice"}}));
    EXPECT_TRUE(h.app().isLogoutClicked);
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    EXPECT_EQ(h.text("login_mc.uname_txt"), "username");
    EXPECT_EQ(h.app().username, "");
    EXPECT_EQ(h.app().chips, 0);
    // The name and the password live in separate stores, and both must be emptied or something of
    // the player would outlast the logout.
    EXPECT_FALSE(h.openStore("roulette-vantrel")->has("username"));
    EXPECT_EQ(SecretStore(h.dataDir()).get("pass"), std::nullopt);
    EXPECT_EQ(h.played().back(), "Click");

    // After the button an OK only confirms the logout; the same reply after a device key ends the
    // app.
    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 0);
    EXPECT_EQ(h.text("login_mc.login_mess_txt"), "");
}

// The login screen is ready at once after the lobby's logout, so a slow server may confirm that
// logout after the next login has been sent: the confirmation belongs to the player who left.
TEST_F(LogoutTest, ALogoutConfirmedAfterTheNextLoginWasSentKeepsTheAppRunning) {
    logIn();
    pressLobbyLogout();
    // The logout is the newest request here, so its index is the count minus one. It is kept
    // because the login below becomes the newest, and the older request must then be answered by
    // index.
    const std::size_t logoutIndex = h.requestCount() - 1;
    h.typeInto("login_mc.uname_txt", "bob");
    h.typeInto("login_mc.pwd_txt", "secret");
    h.key(Key::Enter);
    ASSERT_EQ(h.lastPath(), "roulette/login.php");
    // Sending the login clears the flag, so the flag alone can no longer tell that the late
    // confirmation belongs to the button.
    ASSERT_FALSE(h.app().isLogoutClicked);

    h.replyTo(logoutIndex, kLoggedOut);
    EXPECT_EQ(h.device.exits, 0);
    h.reply(kAccepted);
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);

    h.raise(DeviceEvent::Back);
    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 1) << "a logout sent after that login still ends the app";
}

TEST_F(LogoutTest, TheNextStartAfterTheLobbyButtonDoesNotSignIn) {
    logIn();
    pressLobbyLogout();
    // A second app on the same data directory stands for a restart; with no remembered player it
    // sends nothing and shows the placeholder.
    HeadlessApp::Options again;
    again.dataDir = h.dataDir();
    HeadlessApp next(again);
    EXPECT_EQ(next.requestCount(), 0u);
    EXPECT_EQ(next.text("login_mc.uname_txt"), "username");
}

TEST_F(LogoutTest, ADeviceKeyEndsTheAppOnlyWhenTheServerConfirms) {
    struct Case {
        DeviceEvent key;
        std::function<void(HeadlessApp&)> answer;
        int exits;
    };
    // An OK status ends the app for each of the three keys. A refusal, unreadable text and both
    // kinds of failed connection leave it running in the lobby.
    const Case cases[] = {
        {DeviceEvent::Back, [](HeadlessApp& a) { a.reply(kLoggedOut); }, 1},
        {DeviceEvent::Home, [](HeadlessApp& a) { a.reply(kLoggedOut); }, 1},
        {DeviceEvent::Menu, [](HeadlessApp& a) { a.reply(kLoggedOut); }, 1},
        {DeviceEvent::Back, [](HeadlessApp& a) { a.reply(R"({"Status":"fail","Msg":"?"})"); }, 0},
        {DeviceEvent::Back, [](HeadlessApp& a) { a.reply("not json"); }, 0},
        {DeviceEvent::Back, [](HeadlessApp& a) { a.failTransport(); }, 0},
        {DeviceEvent::Back, [](HeadlessApp& a) { a.failSecurity(); }, 0},
    };
    for (const Case& c : cases) {
        // A new app for each row starts the exit count at zero, so the expected value is that
        // row's own.
        HeadlessApp app;
        app.typeInto("login_mc.uname_txt", "alice");
        app.typeInto("login_mc.pwd_txt", "secret");
        app.key(Key::Enter);
        app.reply(kAccepted);
        app.raise(c.key);
        EXPECT_FALSE(app.app().isLogoutClicked);
        EXPECT_EQ(app.lastRequest().field("username"), "Alice");
        c.answer(app);
        EXPECT_EQ(app.device.exits, c.exits);
        EXPECT_EQ(app.app().currentScreen(), kLobbyScreen);
        EXPECT_TRUE(app.openStore("roulette-vantrel")->has("username"));
    }
}

// The button has emptied the name, yet Back still sends a logout. The refusal leaves the exit
// count at 0, and the second Back, answered with OK, raises it to 1.
TEST_F(LogoutTest, BackOnScreenOneAfterTheLobbyButtonSendsAnEmptyName) {
    logIn();
    pressLobbyLogout();
    h.raise(DeviceEvent::Back);
    EXPECT_EQ(h.lastRequest().field("username"), "");
    h.reply(R"({"Status":"fail","Msg":"Unknown user"})");
    EXPECT_EQ(h.device.exits, 0);
    h.raise(DeviceEvent::Back);
    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 1);
}

TEST_F(LogoutTest, AKeyExitKeepsThePlayerForTheNextStart) {
    logIn();
    h.raise(DeviceEvent::Back);
    h.reply(kLoggedOut);
    ASSERT_EQ(h.device.exits, 1);

    HeadlessApp::Options again;
    again.dataDir = h.dataDir();
    HeadlessApp next(again);
    // The one request is the automatic login, built from the stored name and password before
    // anything is typed.
    ASSERT_EQ(next.requestCount(), 1u);
    EXPECT_EQ(next.lastRequest().field("username"), "Alice");
    EXPECT_EQ(next.lastRequest().field("password"), "secret");
}

TEST_F(LogoutTest, GoingToTheBackgroundLogsOutAndEndsTheAppOnlyAfterALogin) {
    // Without a player the logout is still sent, but its confirmation must not end the app.
    h.raise(DeviceEvent::Background);
    EXPECT_EQ(logoutsSent(), 1u);
    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 0);

    logIn();
    h.raise(DeviceEvent::Background);
    EXPECT_EQ(logoutsSent(), 2u);
    EXPECT_FALSE(h.app().utils.soundsOn);
    EXPECT_FALSE(h.device.awake);
    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 1);
}

TEST_F(LogoutTest, GoingToTheBackgroundDuringAPurchaseChangesNothing) {
    logIn();
    h.app().packages().startPurchase = true;
    // The count is taken after the login and compared later, so calls made before this point do
    // not matter.
    std::size_t awakeCalls = h.device.awakeCalls.size();
    h.raise(DeviceEvent::Background);
    h.raise(DeviceEvent::Foreground);
    EXPECT_EQ(logoutsSent(), 0u);
    EXPECT_TRUE(h.app().utils.soundsOn);
    EXPECT_EQ(h.device.awakeCalls.size(), awakeCalls);
}

TEST_F(LogoutTest, TheExitNoticeEndsAtOnceWhileNobodyLoggedIn) {
    h.raise(DeviceEvent::Exit);
    EXPECT_EQ(h.device.exits, 1);
    EXPECT_EQ(logoutsSent(), 0u);
    EXPECT_FALSE(h.device.awake);
}

TEST_F(LogoutTest, TheExitNoticeAfterTheLobbyButtonEndsAtOnce) {
    logIn();
    pressLobbyLogout();
    // The button has already sent a logout; comparing with this count shows that the exit notice
    // adds no second one.
    std::size_t sent = logoutsSent();
    h.raise(DeviceEvent::Exit);
    EXPECT_EQ(h.device.exits, 1);
    EXPECT_EQ(logoutsSent(), sent);
}

TEST_F(LogoutTest, TheExitNoticeAfterALoginSendsTheLogoutAndDetachesTheAppEvents) {
    logIn();
    h.raise(DeviceEvent::Exit);
    // With a player logged in the exit waits for the server's confirmation, which comes at the end
    // of the test.
    EXPECT_EQ(h.device.exits, 0);
    EXPECT_EQ(logoutsSent(), 1u);
    EXPECT_FALSE(h.device.awake);

    // Once the exit notice has been handled, these events must neither send another logout nor
    // keep the device awake again.
    h.raise(DeviceEvent::Background);
    h.raise(DeviceEvent::Foreground);
    h.raise(DeviceEvent::Exit);
    EXPECT_EQ(logoutsSent(), 1u);
    EXPECT_FALSE(h.device.awake);

    h.reply(kLoggedOut);
    EXPECT_EQ(h.device.exits, 1);
}

}  // namespace
}  // namespace roulette
