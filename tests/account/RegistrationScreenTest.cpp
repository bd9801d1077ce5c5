/*
 * Drives the registration screen in a headless app with taps, typing and canned server replies,
 * and checks what the player sees and what is sent. The fixture opens the screen from the login
 * screen, so its tests start with a fresh form. A request stays open until the test calls reply or
 * one of the fail methods, which lets the waiting state be examined in between. The name rule is
 * tested on its own, without an app.
 */
#include <gtest/gtest.h>

#include "account/RegistrationScreen.h"
#include "harness/HeadlessApp.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

constexpr const char* kName = "regs_mc.uname_txt";
constexpr const char* kPassword = "regs_mc.pwd_txt";
constexpr const char* kMobile = "regs_mc.mobile_txt";
constexpr const char* kMessage = "regs_mc.regs_mess_txt";
constexpr const char* kRegisterButton = "regs_mc.register_btn";
constexpr const char* kBackButton = "regs_mc.new_login_btn";
constexpr const char* kBusy = "regs_mc.loading_mc";
constexpr std::uint32_t kRed = roulette::RegistrationScreen::kRefusalColor;

TEST(NameRuleTest, ALetterThenFourToTwentyAllowedCharacters) {
    const std::string twentyMore(20, 'b');
    // The limits are met from both sides: a letter plus 4 or 20 characters passes, plus 3 or 21
    // fails. U+01FF is accepted where U+0200 is not, and an accented letter may stand inside a
    // name but not in front.
    const std::pair<std::string, bool> cases[] = {
        {"abcde", true},
        {"abcd", false},
        {"1abcd", false},
        {"ab-cd", false},
        {"ab cd", false},
        {"ab@cd", false},
        {"a" + twentyMore, true},
        {"a" + twentyMore + "b", false},
        {"ab_cd", true},
        {"ab.cd", true},
        {"ab'cd", true},
        {"Zo\u00e9ll", true},
        {"ab{c}~", true},
        {"ab`|cd", true},
        {"abcd\u01ff", true},
        {"abcd\u0200", false},
        {"\u00e9bcde", false},
        {"_abcd", false},
        {"", false},
        {"ABCD9", true},
    };
    // The rule accepts some characters that the name field drops while typing, such as braces and
    // the tilde; FieldsRefuseWhatTheyDoNotAccept covers that filter.
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(RegistrationScreen::isStringValid(text), valid) << text;
    }
}

class RegistrationTest : public ::testing::Test {
  protected:
    RegistrationTest() {
        h.tap("login_mc.new_regs_btn");
        // Has to be read before any reply can colour the line.
        freshMessageInk = h.color(kMessage);
    }

    // Focusing a field clears its placeholder, so the typed text stands alone. Each field loses
    // the focus to the next one, and the final blur does the same for the last.
    void fill(const std::string& name, const std::string& password, const std::string& mobile) {
        for (const auto& [path, text] :
             {std::pair{kName, name}, std::pair{kPassword, password}, std::pair{kMobile, mobile}}) {
            h.focus(path);
            h.type(text);
        }
        h.blur();
    }

    // The opposite of the waiting state checked in SendsTheThreeTextsAndWaits.
    void expectReady() {
        EXPECT_FALSE(h.visible(kBusy));
        EXPECT_TRUE(h.enabled(kRegisterButton));
        EXPECT_TRUE(h.enabled(kBackButton));
    }

    // What a fresh screen shows: the placeholder texts in grey, the password one unmasked.
    void expectPlaceholders() {
        for (const auto& [path, placeholder] :
             {std::pair{kName, "username"}, std::pair{kPassword, "password"},
              std::pair{kMobile, "mobile"}}) {
            EXPECT_EQ(h.text(path), placeholder);
            // The text alone would not reveal masking; a masked password would be drawn as stars
            // here.
            EXPECT_EQ(h.field(path).displayText(), placeholder);
            EXPECT_EQ(h.color(path), roulette::kPlaceholderColor) << path;
        }
    }

    HeadlessApp h;
    // The message line's ink as the screen opens, which every success shows in.
    std::uint32_t freshMessageInk = 0;
};

TEST_F(RegistrationTest, OpensWithGreyPlaceholdersAndNoSound) {
    EXPECT_EQ(h.app().currentScreen(), kRegistrationScreen);
    expectPlaceholders();
    EXPECT_FALSE(h.visible(kBusy));
    EXPECT_EQ(h.text(kMessage), "");
    // If the opening ink were the refusal colour, later comparisons with freshMessageInk would
    // prove nothing.
    EXPECT_NE(h.color(kMessage), kRed);
    EXPECT_TRUE(h.played().empty());
    EXPECT_TRUE(h.layoutErrors.empty());
}

TEST_F(RegistrationTest, FieldsRefuseWhatTheyDoNotAccept) {
    // The name loses the space and the symbols up to the plus sign but keeps the accented letter,
    // underscore, dot, apostrophe and digit. The password loses only its space, and the mobile
    // keeps digits alone.
    fill("a b!@#$%&*|/?(){}[],<>~`+c\u00e9_.'9", "p a{s}s", "98-76 x54321");
    EXPECT_EQ(h.text(kName), "abc\u00e9_.'9");
    EXPECT_EQ(h.text(kPassword), "pa{s}s");
    EXPECT_EQ(h.text(kMobile), "987654321");
}

TEST_F(RegistrationTest, ChecksTheThreeFieldsInOrder) {
    struct Case {
        std::string name, password, mobile, message;
    };
    // Each row has one wrong field. "username" would pass isStringValid, so it is refused for
    // being the placeholder; mobiles of 9 and 11 digits frame the accepted length of 10.
    const Case cases[] = {
        {"", "secret1", "0123456789", "Please enter valid username."},
        {"username", "secret1", "0123456789", "Please enter valid username."},
        {"abcd", "secret1", "0123456789", "Please enter valid username."},
        {"alice", "", "0123456789", "Please enter valid password."},
        {"alice", "password", "0123456789", "Please enter valid password."},
        {"alice", "1secret", "0123456789", "Please enter valid password."},
        {"alice", "secret1", "", "Please enter valid mobile."},
        {"alice", "secret1", "mobile", "Please enter valid mobile."},
        {"alice", "secret1", "012345678", "Please enter valid mobile."},
        {"alice", "secret1", "01234567890", "Please enter valid mobile."},
    };
    for (const Case& c : cases) {
        // Set, not typed: empty fields and the placeholders themselves are cases, and typing
        // leaves neither (a blur gives the placeholder back, the mobile takes digits only).
        h.field(kName).setText(c.name);
        h.field(kPassword).setText(c.password);
        h.field(kMobile).setText(c.mobile);
        h.key(Key::Enter);
        EXPECT_EQ(h.text(kMessage), c.message) << c.name << "/" << c.password << "/" << c.mobile;
    }
    // Checked once after all the rows: no refused form may reach the server.
    EXPECT_EQ(h.requestCount(), 0u);
}

TEST_F(RegistrationTest, SendsTheThreeTextsAndWaits) {
    fill("alice", "secret1", "0123456789");
    h.tap(kRegisterButton);

    // Stops the test on failure, because the next lines read the last request.
    ASSERT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.lastPath(), "roulette/registration.php");
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{
                  {"username", "alice"}, {"password", "secret1"}, {"mobile", "0123456789"}}));
    EXPECT_EQ(h.text(kMessage), "Please wait while Registering user...");
    // The field is emptied on sending, although the request above carried the password.
    EXPECT_EQ(h.text(kPassword), "");
    EXPECT_TRUE(h.visible(kBusy));
    EXPECT_FALSE(h.enabled(kRegisterButton));
    EXPECT_FALSE(h.enabled(kBackButton));
    EXPECT_TRUE(h.played().empty());

    // The password is typed again to complete the form; otherwise its empty field alone could
    // explain why no second request goes out.
    h.typeInto(kPassword, "secret1");
    h.key(Key::Enter);
    h.tap(kRegisterButton);
    h.tap(kBackButton);
    EXPECT_EQ(h.requestCount(), 1u);
    EXPECT_EQ(h.app().currentScreen(), kRegistrationScreen);
}

TEST_F(RegistrationTest, SuccessShowsThePlaceholdersAsAFreshScreenDoes) {
    fill("alice", "secret1", "0123456789");
    h.tap(kRegisterButton);
    h.reply(R"({"Status":"OK","Msg":"Registered. Please log in."})");

    EXPECT_EQ(h.app().currentScreen(), kRegistrationScreen);
    expectPlaceholders();
    EXPECT_EQ(h.text(kMessage), "Registered. Please log in.");
    EXPECT_EQ(h.color(kMessage), freshMessageInk);
    expectReady();
    // Registering does not log the player in: neither the running app nor the stored data takes
    // the name.
    EXPECT_EQ(h.app().username, "");
    EXPECT_FALSE(h.openStore("roulette-vantrel")->has("username"));

    // A second registration shows that the restored placeholders give way to typing and do not
    // leak into the request.
    fill("bobby", "secret2", "9876543210");
    for (const auto& [path, typed] : {std::pair{kName, "bobby"}, std::pair{kPassword, "secret2"},
                                      std::pair{kMobile, "9876543210"}}) {
        EXPECT_EQ(h.text(path), typed);
        EXPECT_EQ(h.color(path), roulette::kTypedColor) << path;
    }
    // Masking is back, with one star for each of the seven characters.
    EXPECT_EQ(h.field(kPassword).displayText(), "*******");
    h.tap(kRegisterButton);
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{
                  {"username", "bobby"}, {"password", "secret2"}, {"mobile", "9876543210"}}));
}

TEST_F(RegistrationTest, ARefusalIsRedKeepsNameAndMobileAndTheNextSuccessIsNot) {
    fill("alice", "secret1", "0123456789");
    h.tap(kRegisterButton);
    h.reply(R"({"Status":"fail","Msg":"User name already taken"})");

    EXPECT_EQ(h.text(kMessage), "User name already taken");
    EXPECT_EQ(h.color(kMessage), kRed);
    EXPECT_EQ(h.text(kName), "alice");
    EXPECT_EQ(h.text(kMobile), "0123456789");
    // Emptied when the request went out, and the refusal does not bring it back.
    EXPECT_EQ(h.text(kPassword), "");
    expectReady();

    // The mobile is not typed again; the one kept from the refused attempt has to serve.
    h.typeInto(kName, "alice2");
    h.typeInto(kPassword, "secret1");
    h.tap(kRegisterButton);
    h.reply(R"({"Status":"OK","Msg":"Registered"})");
    EXPECT_EQ(h.text(kMessage), "Registered");
    EXPECT_EQ(h.color(kMessage), freshMessageInk);
}

TEST_F(RegistrationTest, FailuresAndUnreadableRepliesGiveTheScreenBack) {
    struct Case {
        std::function<void(HeadlessApp&)> answer;
        std::string message;
    };
    // A failed request and an unreadable reply have different messages. 42 is valid JSON but not
    // an object with a status, so it counts as unreadable just like plain text.
    const Case cases[] = {
        {[](HeadlessApp& a) { a.failTransport(); }, "Network Error!!!"},
        {[](HeadlessApp& a) { a.failSecurity(); }, "Network Error!!!"},
        {[](HeadlessApp& a) { a.reply("Fatal error on line 3"); }, "Internet connection error!!!"},
        {[](HeadlessApp& a) { a.reply("42"); }, "Internet connection error!!!"},
    };
    for (const Case& c : cases) {
        // The rows share one screen, so each also depends on the previous failure having given the
        // form back.
        h.typeInto(kName, "alice");
        h.typeInto(kPassword, "secret1");
        h.typeInto(kMobile, "0123456789");
        h.tap(kRegisterButton);
        c.answer(h);
        EXPECT_EQ(h.text(kMessage), c.message);
        EXPECT_EQ(h.text(kPassword), "");
        expectReady();
    }
}

TEST_F(RegistrationTest, BackToLoginPreparesScreenOneAndLeavesTheRecordAlone) {
    // Stands for a record filled earlier, which leaving this screen must not reset.
    h.app().playerid = "P-1";
    h.tap(kBackButton);

    EXPECT_EQ(h.app().currentScreen(), kLoginScreen);
    EXPECT_EQ(h.text("login_mc.uname_txt"), "username");
    EXPECT_EQ(h.color("login_mc.pwd_txt"), roulette::kPlaceholderColor);
    EXPECT_FALSE(h.visible("login_mc.here_btn"));
    EXPECT_EQ(h.app().playerid, "P-1");
    EXPECT_TRUE(h.played().empty());

    // Enter now has to send the login request, which shows that the login screen's own handlers
    // are at work.
    h.typeInto("login_mc.uname_txt", "alice");
    h.typeInto("login_mc.pwd_txt", "secret");
    h.key(Key::Enter);
    EXPECT_EQ(h.lastPath(), "roulette/login.php");
}

TEST_F(RegistrationTest, TheRegistrationEnterKeyIsGoneOnScreenOne) {
    h.tap(kBackButton);
    h.key(Key::Enter);
    EXPECT_EQ(h.requestCount(), 0u);
    // Both screens word this message alike, so it is the path of the field that tells which screen
    // answered the key.
    EXPECT_EQ(h.text("login_mc.login_mess_txt"), "Please enter valid username.");
}

}  // namespace
}  // namespace roulette
