/*
 * Drives the login screen in a headless app: a test fills the fields, taps or presses Enter, then
 * answers the request itself with reply, failTransport or failSecurity. Until it does so the login
 * stays pending, which lets the waiting state be checked. Results are read from the screen, from
 * the app's fields and from the plain and secret stores. LoginTest shares one default app per
 * test, while RememberedLoginTest builds its app inside the test, because the store must be filled
 * before the app starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account/LoginScreen.h"
#include "harness/HeadlessApp.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

constexpr const char* kName = "login_mc.uname_txt";
constexpr const char* kPassword = "login_mc.pwd_txt";
constexpr const char* kMessage = "login_mc.login_mess_txt";
constexpr const char* kLoginButton = "login_mc.login_btn";
constexpr const char* kRegisterButton = "login_mc.new_regs_btn";
constexpr const char* kHereButton = "login_mc.here_btn";
constexpr const char* kBusy = "login_mc.loading_mc";
constexpr std::uint32_t kRed = roulette::LoginScreen::kRefusalColor;

// Chosen to differ from what the tests type and to strain the number fields: the name is "Alice"
// where "alice" is typed, uid is 2^32 + 5, and mobile does not fit in 32 bits. The version has to
// match the app's own, or the login is not accepted.
constexpr const char* kAccepted =
    R"({"Status":"OK","Msg":"Login successful","version_no":"1.0.9","username":"Alice",)"
    R"("pid":"P-77","balance":1250.5,"uid":4294967301,"distID":"D9","mobile":9876543210})";

// Reads the raw file, so a password is found wherever it stands, not just under the key that a
// store lookup would ask for.
std::string fileText(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

bool showsTextContaining(const Node& node, const std::string& part) {
    if (auto* field = dynamic_cast<const TextField*>(&node);
        field != nullptr && field->visible() && field->text().find(part) != std::string::npos) {
        return true;
    }
    // A hidden child is passed over with its whole subtree, so text on a hidden page does not
    // count as shown.
    for (const auto& child : node.children()) {
        if (child->visible() && showsTextContaining(*child, part)) {
            return true;
        }
    }
    return false;
}

class LoginTest : public ::testing::Test {
  protected:
    void typeLogin(const std::string& name, const std::string& password) {
        // Focusing first lets the focus-in handler clear the grey text before anything is typed.
        h.focus(kName);
        h.type(name);
        h.focus(kPassword);
        h.type(password);
        h.blur();
    }

    void loginAs(const std::string& name, const std::string& password) {
        typeLogin(name, password);
        h.tap(kLoginButton);
    }

    // The state a failed or refused login must end in: still on this screen, not busy, and both
    // buttons usable for another try.
    void expectReady() {
        EXPECT_FALSE(h.visible(kBusy));
        EXPECT_TRUE(h.enabled(kLoginButton));
        EXPECT_TRUE(h.enabled(kRegisterButton));
        EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    }

    HeadlessApp h;
};

TEST_F(LoginTest, AnEmptyStoreShowsTheGreyPlaceholdersAndSendsNothing) {
    EXPECT_EQ(h.text(kName), "username");
    EXPECT_EQ(h.text(kPassword), "password");
    EXPECT_EQ(h.color(kName), roulette::kPlaceholderColor);
    EXPECT_EQ(h.color(kPassword), roulette::kPlaceholderColor);
    EXPECT_FALSE(h.field(kPassword).password());
    EXPECT_FALSE(h.visible(kBusy));
    EXPECT_FALSE(h.visible(kHereButton));
    EXPECT_EQ(h.text(kMessage), "");
    EXPECT_EQ(h.requestCount(), 0u);
    // The flag is true until a login is sent; later tests use it to tell a login stopped by the
    // field checks from one that went out.
    EXPECT_TRUE(h.app().isLogoutClicked);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(h.layoutErrors.empty()) << h.layoutErrors.front();
}

TEST_F(LoginTest, ChecksTheFieldsBeforeSending) {
    struct Case {
        std::string name;
        std::string password;
        std::string message;
    };
    // The name is checked first, so two empty fields give the username message. A field still
    // holding its own placeholder counts as empty.
    const Case cases[] = {
        {"", "", "Please enter valid username."},
        {"", "secret", "Please enter valid username."},
        {"username", "secret", "Please enter valid username."},
        {"alice", "", "Please enter valid password."},
        {"alice", "password", "Please enter valid password."},
    };
    for (const Case& c : cases) {
        // Set, not typed: empty fields and the placeholders themselves are cases, and a blur
        // gives an emptied field its placeholder back.
        h.field(kName).setText(c.name);
        h.field(kPassword).setText(c.password);
        h.tap(kLoginButton);
        EXPECT_EQ(h.text(kMessage), c.message) << c.name << "/" << c.password;
        EXPECT_EQ(h.requestCount(), 0u);
        EXPECT_TRUE(h.app().isLogoutClicked);
    }
}

TEST_F(LoginTest, SendsTheTextsAsTypedAndWaits) {
    // The spaces and the "$" must arrive unchanged: the texts are neither trimmed nor escaped in
    // the request fields.
    loginAs("  alice ", "p a$s");

    ASSERT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.lastPath(), "roulette/login.php");
    EXPECT_EQ(h.lastRequest().fields, (std::map<std::string, std::string>{{"username", "  alice "},
                                                                          {"password", "p a$s"}}));
    EXPECT_EQ(h.text(kMessage), "Please wait while Logging...");
    // The field is emptied on sending, while app().pass keeps the password for storing once the
    // login is accepted.
    EXPECT_EQ(h.text(kPassword), "");
    EXPECT_TRUE(h.visible(kBusy));
    EXPECT_FALSE(h.enabled(kLoginButton));
    EXPECT_FALSE(h.enabled(kRegisterButton));
    EXPECT_EQ(h.part(kLoginButton).alpha(), 0.5);
    EXPECT_FALSE(h.app().isLogoutClicked);
    EXPECT_EQ(h.app().username, "  alice ");
    EXPECT_EQ(h.app().pass, "p a$s");
    EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});
}

TEST_F(LoginTest, WhileWaitingNeitherButtonNorEnterStartsAnotherLogin) {
    loginAs("alice", "secret");
    // Sending emptied the password field. It is filled again so that only the waiting state, not
    // the password check, can hold back a second request.
    h.typeInto(kPassword, "again");
    h.tap(kLoginButton);
    h.key(Key::Enter);
    h.tap(kRegisterButton);
    EXPECT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
}

TEST_F(LoginTest, EnterStartsALoginAndOtherKeysDoNot) {
    // Both fields are valid before the other keys are pressed, so the zero count below cannot come
    // from a failed field check.
    typeLogin("alice", "secret");
    h.key(Key::Tab);
    h.key(Key::Escape);
    EXPECT_EQ(h.requestCount(), 0u);
    h.key(Key::Enter);
    EXPECT_EQ(h.requestCount(), 1u);
}

TEST_F(LoginTest, AnAcceptedLoginStoresTheServersIdentityAndOpensTheLobby) {
    loginAs("alice", "secret");
    h.reply(kAccepted);

    RouletteApp& app = h.app();
    EXPECT_EQ(app.currentScreen(), kLobbyScreen);
    // The server's spelling replaces the typed "alice".
    EXPECT_EQ(app.username, "Alice");
    EXPECT_EQ(app.playerid, "P-77");
    EXPECT_EQ(app.chips, 1250.5);
    EXPECT_EQ(app.uid, 5u);  // 2^32 + 5 wraps
    EXPECT_EQ(app.distributorID, "D9");
    // Unlike uid, mobile keeps its full value: 9876543210 is above 2^32 and must not wrap.
    EXPECT_EQ(app.mobile, 9876543210.0);
    EXPECT_TRUE(showsTextContaining(app.screen(), "Alice"));

    auto plain = h.openStore("roulette-vantrel");
    EXPECT_EQ(plain->get("username"), nlohmann::json("Alice"));
    // The name goes to the plain store and the password only to the secret store. The raw file is
    // searched as well, since has("pass") would miss the text under another key.
    EXPECT_FALSE(plain->has("pass"));
    EXPECT_EQ(SecretStore(h.dataDir()).get("pass"), "secret");
    EXPECT_EQ(fileText(plain->path()).find("secret"), std::string::npos);
}

TEST_F(LoginTest, AnotherVersionOffersTheStorePageAndStoresNothing) {
    // A different version and a missing one are treated alike, although the status is OK in both.
    for (
        const char* reply :
        {R"({"Status":"OK","Msg":"","version_no":"1.0.10","username":"Alice","pid":"1","balance":5})",
         R"({"Status":"OK","Msg":"","username":"Alice","pid":"1","balance":5})"}) {
        h.typeInto(kName, "alice");
        h.typeInto(kPassword, "secret");
        h.tap(kLoginButton);
        h.reply(reply);

        EXPECT_EQ(h.text(kMessage), "New version is available. Please click here to download now!");
        EXPECT_TRUE(h.visible(kHereButton));
        expectReady();
        // The name is still the typed one: nothing of the reply's identity is taken over when the
        // version is refused.
        EXPECT_EQ(h.app().username, "alice");
        EXPECT_EQ(h.app().pass, "secret");
        EXPECT_FALSE(h.openStore("roulette-vantrel")->has("username"));
        EXPECT_EQ(SecretStore(h.dataDir()).get("pass"), std::nullopt);
    }
    h.tap(kHereButton);
    // Exactly one address after two refusals shows that the store page opens on the tap, not when
    // the refusal arrives.
    EXPECT_EQ(h.device.openedUrls, std::vector<std::string>{h.app().settings().storePage});
    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
}

TEST_F(LoginTest, ASecondLoginAfterAVersionRefusalIsSentAndCanSucceed) {
    loginAs("alice", "secret");
    h.reply(R"({"Status":"OK","Msg":"","version_no":"2.0"})");
    // Only the password is typed again, because the name stays in its field after a refusal.
    h.typeInto(kPassword, "secret");
    h.tap(kLoginButton);
    ASSERT_EQ(h.requestCount(), 2u);
    h.reply(kAccepted);
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
}

TEST_F(LoginTest, AFailedLoginAfterAVersionRefusalHidesTheHereButton) {
    // One entry for each way a login can fail after it was sent: no transport, a security error,
    // an unreadable reply and a refusal by the server.
    const std::function<void(HeadlessApp&)> failures[] = {
        [](HeadlessApp& app) { app.failTransport(); },
        [](HeadlessApp& app) { app.failSecurity(); },
        [](HeadlessApp& app) { app.reply("not json"); },
        [](HeadlessApp& app) { app.reply(R"({"Status":"fail","Msg":"No"})"); },
    };
    for (const auto& fail : failures) {
        h.typeInto(kName, "alice");
        h.typeInto(kPassword, "secret");
        h.tap(kLoginButton);
        // Each round first brings the button up with a version refusal; otherwise its absence at
        // the end would prove nothing.
        h.reply(R"({"Status":"OK","Msg":"","version_no":"2.0"})");
        ASSERT_TRUE(h.visible(kHereButton));
        h.typeInto(kPassword, "secret");
        h.tap(kLoginButton);
        fail(h);
        EXPECT_FALSE(h.visible(kHereButton)) << h.text(kMessage);
        expectReady();
    }
}

TEST_F(LoginTest, ARefusalShowsTheServersWordsInRedAndLaterMessagesStayRed) {
    loginAs("alice", "wrong");
    h.reply(R"({"Status":"fail","Msg":"Invalid username or password"})");

    EXPECT_EQ(h.text(kMessage), "Invalid username or password");
    EXPECT_EQ(h.color(kMessage), kRed);
    EXPECT_EQ(h.text(kPassword), "");
    EXPECT_FALSE(h.visible(kHereButton));
    expectReady();

    // The password field is empty after the refusal, so this tap ends in the local check. Its
    // message, and the network error after it, must keep the red that the refusal set.
    h.tap(kLoginButton);
    EXPECT_EQ(h.text(kMessage), "Please enter valid password.");
    EXPECT_EQ(h.color(kMessage), kRed);
    h.typeInto(kPassword, "again");
    h.tap(kLoginButton);
    h.failTransport();
    EXPECT_EQ(h.text(kMessage), "Network Error!!!");
    EXPECT_EQ(h.color(kMessage), kRed);
}

TEST_F(LoginTest, ANewVisitStartsWithTheMessageColourAsLaidOut) {
    // Read before the refusal turns the message red, as the value to compare the new visit with.
    std::uint32_t laidOut = h.color(kMessage);
    loginAs("alice", "wrong");
    h.reply(R"({"Status":"fail","Msg":"No"})");
    // Going to registration and back ends this visit and starts another, with a layout of its own.
    h.tap(kRegisterButton);
    h.tap("regs_mc.new_login_btn");
    EXPECT_EQ(h.color(kMessage), laidOut);
}

TEST_F(LoginTest, BothFailurePathsShowNetworkErrorAndGiveTheScreenBack) {
    for (bool security : {false, true}) {
        h.typeInto(kName, "alice");
        h.typeInto(kPassword, "secret");
        h.tap(kLoginButton);
        security ? h.failSecurity() : h.failTransport();
        EXPECT_EQ(h.text(kMessage), "Network Error!!!");
        EXPECT_EQ(h.text(kPassword), "");
        // No refusal has come in this visit, so the message keeps its laid-out colour; red comes
        // with the server's refusal, not with a network error.
        EXPECT_NE(h.color(kMessage), kRed);
        expectReady();
    }
    h.typeInto(kPassword, "secret");
    h.key(Key::Enter);
    // Two requests from the loop and one from Enter. The name was left in place, so the password
    // alone was enough to send again.
    EXPECT_EQ(h.requestCount(), 3u);
}

TEST_F(LoginTest, AReplyThatCannotBeReadGivesTheScreenBack) {
    // Besides text that is not a JSON object, this covers objects with an OK status and the right
    // version that lack pid and balance, or whose balance is not a number.
    for (const char* reply :
         {"<html>502</html>", "[1,2]", "", R"({"Status":"OK","version_no":"1.0.9","username":"A"})",
          R"({"Status":"OK","version_no":"1.0.9","pid":"1","balance":"lots"})"}) {
        h.typeInto(kName, "alice");
        h.typeInto(kPassword, "secret");
        h.tap(kLoginButton);
        h.reply(reply);
        EXPECT_EQ(h.text(kMessage), "Internet connection error!!!") << reply;
        expectReady();
        // A reply that is only partly usable must leave nothing behind in the store.
        EXPECT_FALSE(h.openStore("roulette-vantrel")->has("username"));
    }
}

TEST_F(LoginTest, AReplyForAScreenThatWasLeftIsDropped) {
    loginAs("alice", "secret");
    // Leaving while the request is out ends the visit it was sent under, so even an accepted reply
    // must change neither the screen, the player nor the store.
    h.app().gotoScreen(kRegistrationScreen);
    h.reply(kAccepted);
    EXPECT_EQ(h.app().currentScreen(), kRegistrationScreen);
    EXPECT_EQ(h.app().playerid, "");
    EXPECT_FALSE(h.openStore("roulette-vantrel")->has("username"));
}

TEST_F(LoginTest, ANewLoginClearsThePreviousBet) {
    h.app().soPrevBet->set("prevBet", nlohmann::json::array({5, 10}));
    // Flushed first, so that there is a saved bet for the login to clear.
    h.app().soPrevBet->flush();
    loginAs("alice", "secret");
    // No reply has been given yet: the bet is cleared when the login is sent, not when it is
    // accepted.
    EXPECT_TRUE(h.openStore("roulette-sopb")->contents().empty());
}

class RememberedLoginTest : public ::testing::Test {
  protected:
    static HeadlessApp::Options seeded(std::function<void(HeadlessApp&)> seed) {
        HeadlessApp::Options options;
        // The seed runs before the app starts, so the first login screen already finds the stored
        // player.
        options.beforeStart = std::move(seed);
        return options;
    }
};

TEST_F(RememberedLoginTest, AStoredPlayerIsLoggedInAtOnce) {
    HeadlessApp h(seeded([](HeadlessApp& app) { app.rememberPlayer("Alice", "secret"); }));

    // The request is there without a tap, since the login starts by itself when a player is
    // stored.
    ASSERT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{{"username", "Alice"}, {"password", "secret"}}));
    EXPECT_EQ(h.text(kName), "Alice");
    EXPECT_EQ(h.text(kMessage), "Please wait while Logging...");
    EXPECT_TRUE(h.visible(kBusy));
    EXPECT_FALSE(h.visible(kHereButton));
    EXPECT_FALSE(h.app().isLogoutClicked);
    // The automatic login makes the same click sound as a tap on the button.
    EXPECT_EQ(h.played(), std::vector<std::string>{"Click"});

    h.reply(kAccepted);
    EXPECT_EQ(h.app().currentScreen(), kLobbyScreen);
}

TEST_F(RememberedLoginTest, WithoutNetworkItShowsTheNameAnEmptyPasswordAndNetworkError) {
    HeadlessApp h(seeded([](HeadlessApp& app) { app.rememberPlayer("Alice", "secret"); }));
    h.failTransport();

    EXPECT_EQ(h.text(kName), "Alice");
    // Empty, not the grey placeholder: the field was cleared on sending and no focus has been lost
    // since.
    EXPECT_EQ(h.text(kPassword), "");
    EXPECT_EQ(h.text(kMessage), "Network Error!!!");
    EXPECT_FALSE(h.visible(kBusy));
    h.focus(kPassword);
    h.type("secret");
    h.key(Key::Enter);
    // The automatic login was the first request and Enter sends the second, so a failed start does
    // not block a login by hand.
    EXPECT_EQ(h.requestCount(), 2u);
}

TEST_F(RememberedLoginTest, APasswordOfAnEarlierVersionIsUsedAndMovedToTheSecretStore) {
    HeadlessApp h(seeded([](HeadlessApp& app) {
        auto plain = app.openStore("roulette-vantrel");
        plain->set("username", "Alice");
        // Here the password sits in the plain store, under the key that an accepted login must
        // leave empty.
        plain->set("pass", "oldsecret");
        plain->flush();
    }));
    ASSERT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.lastRequest().field("password"), "oldsecret");

    h.reply(kAccepted);
    auto plain = h.openStore("roulette-vantrel");
    // After the accepted reply the password must be gone from the plain file, its raw text
    // included, and be found in the secret store.
    EXPECT_FALSE(plain->has("pass"));
    EXPECT_EQ(fileText(plain->path()).find("oldsecret"), std::string::npos);
    EXPECT_EQ(SecretStore(h.dataDir()).get("pass"), "oldsecret");
}

TEST_F(RememberedLoginTest, AnEmptyOrCorruptStoreStartsOnAnEmptyLoginScreen) {
    // Three unusable stores: an empty name, JSON cut off in the middle, and valid JSON that is an
    // array instead of an object.
    const std::function<void(HeadlessApp&)> seeds[] = {
        [](HeadlessApp& app) {
            auto plain = app.openStore("roulette-vantrel");
            plain->set("username", "");
            plain->flush();
        },
        [](HeadlessApp& app) {
            std::ofstream(app.dataDir() / "roulette-vantrel.json") << "{\"username\": \"Ali";
        },
        [](HeadlessApp& app) {
            std::ofstream(app.dataDir() / "roulette-vantrel.json") << "[\"Alice\"]";
        },
    };
    for (const auto& seed : seeds) {
        // Captured and dropped, so that whatever the app prints about a damaged store stays out of
        // the test output.
        testing::internal::CaptureStderr();
        // Built inside the loop, so each seed gets an app of its own.
        HeadlessApp h(seeded(seed));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.requestCount(), 0u);
        EXPECT_EQ(h.text(kName), "username");
        EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    }
}

}  // namespace
}  // namespace roulette
