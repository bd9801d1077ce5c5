/*
 * Checks sign-up, login, refusals and an absent server end to end, with answers from a live
 * process instead of canned text. The test framework builds a new fixture for each test, so each
 * has its own server, and realServer turns that server's port into options for an app that talks
 * through curl. Answers arrive in their own time, so the tests wait for them before checking the
 * screen.
 */
#include <gtest/gtest.h>

#include "account/LoginScreen.h"
#include "harness/HeadlessApp.h"
#include "platform/net/CurlHttpClient.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// The account screens against the real roulette-server program over loopback HTTP.
class LoopbackAccountTest : public ::testing::Test {
  protected:
    // Passing one directory to two apps in turn makes the second behave like a restart on the same
    // device.
    static HeadlessApp::Options realServer(int port, std::filesystem::path dataDir = {}) {
        HeadlessApp::Options options;
        options.serverBase = "http://127.0.0.1:" + std::to_string(port) + "/";
        options.makeHttp = [](UiQueue& queue) { return std::make_unique<CurlHttpClient>(queue); };
        options.dataDir = std::move(dataDir);
        return options;
    }

    ServerProcess server{ROULETTE_SERVER_BIN};
};

TEST_F(LoopbackAccountTest, ANewcomerRegistersLogsInAndIsRememberedForTheNextStart) {
    ASSERT_TRUE(server.running());
    // Declared outside the inner block so that the stored player outlives the first app.
    TempDir device;
    {
        HeadlessApp h(realServer(server.port(), device.path()));
        ASSERT_TRUE(h.signUp("Newcomer1", "Secret123"));
        EXPECT_NE(h.color("regs_mc.regs_mess_txt"), roulette::LoginScreen::kRefusalColor)
            << h.text("regs_mc.regs_mess_txt");
        EXPECT_EQ(h.text("regs_mc.uname_txt"), "username");

        h.tap("regs_mc.new_login_btn");
        h.logIn("Newcomer1", "Secret123");
        ASSERT_EQ(h.app().currentScreen(), kLobbyScreen) << h.text("login_mc.login_mess_txt");
        EXPECT_EQ(h.app().username, "Newcomer1");
        EXPECT_FALSE(h.app().playerid.empty());
        EXPECT_GE(h.app().chips, 0);
        h.raise(DeviceEvent::Back);
        // The exit comes only after the server confirms the logout, so the test waits for it
        // before the first app is destroyed.
        ASSERT_TRUE(h.waitUntil([&] { return h.device.exits > 0; }));
    }
    HeadlessApp next(realServer(server.port(), device.path()));
    // The message is there right after construction, which shows that the login began without any
    // input.
    EXPECT_EQ(next.text("login_mc.login_mess_txt"), "Please wait while Logging...");
    ASSERT_TRUE(next.awaitLoginAnswer());
    EXPECT_EQ(next.app().currentScreen(), kLobbyScreen);
    EXPECT_EQ(next.app().username, "Newcomer1");
}

TEST_F(LoopbackAccountTest, TheServersRefusalsShowInRed) {
    HeadlessApp h(realServer(server.port()));
    ASSERT_TRUE(h.signUp("Taken01", "Secret123"));
    h.tap("regs_mc.new_login_btn");
    // The second sign-up with the same name is refused, yet signUp returns true here as well, so
    // the refusal has to be read from the message's colour.
    ASSERT_TRUE(h.signUp("Taken01", "Secret123"));
    EXPECT_EQ(h.color("regs_mc.regs_mess_txt"), roulette::LoginScreen::kRefusalColor);
    EXPECT_FALSE(h.text("regs_mc.regs_mess_txt").empty());

    h.tap("regs_mc.new_login_btn");
    h.logIn("Taken01", "WrongPass1");
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    EXPECT_EQ(h.color("login_mc.login_mess_txt"), roulette::LoginScreen::kRefusalColor);
    EXPECT_FALSE(h.text("login_mc.login_mess_txt").empty());
}

TEST_F(LoopbackAccountTest, NoServerIsANetworkError) {
    // The port is read while the server still runs; stopping it afterwards leaves an address where
    // the login finds no server.
    HeadlessApp::Options options = realServer(server.port());
    server.stop();
    HeadlessApp h(options);
    h.logIn("Nobody01", "Secret123");
    EXPECT_EQ(h.text("login_mc.login_mess_txt"), "Network Error!!!");
}

}  // namespace
}  // namespace roulette
