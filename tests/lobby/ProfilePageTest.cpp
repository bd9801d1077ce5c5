/*
 * Plays the lobby's profile page against canned server answers. Opening the page sends a profile
 * read, which is still unanswered when each test body starts, so a test has to answer or fail it
 * before the password form can be used. A tap on Update then checks the form locally, sends the
 * change and waits for a second answer. The outcome shows in the message line, the fields and the
 * remembered password.
 */
#include "lobby/LobbyFixture.h"

namespace roulette {
namespace {

// The balance of 900 differs from the 1250 the lobby shows, so a test can tell whether a profile
// read touches the player's chips.
constexpr const char* kProfile =
    R"({"Status":"OK","Msg":"","userid":"alice","username":"P-77","balance":900,"mobile":98765})";

class ProfilePageTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        h.tap("lobby_mc.profile_btn");
    }
    void fillIn(const std::string& old, const std::string& fresh, const std::string& confirm) {
        h.typeInto(onPage("oldpwd_txt"), old);
        h.typeInto(onPage("newpwd_txt"), fresh);
        h.typeInto(onPage("confirmpwd_txt"), confirm);
    }
    void expectWaiting() {
        EXPECT_EQ(pageText("prof_mess_txt"), "Please wait ...");
        EXPECT_TRUE(h.visible(onPage("loading2_mc")));
        EXPECT_FALSE(h.enabled(onPage("update_btn")));
        EXPECT_FALSE(h.enabled(onPage("close1_btn")));
    }
    // Leaves the message line unchecked, since a ready page may show a result, an error or
    // nothing.
    void expectReady() {
        EXPECT_FALSE(h.visible(onPage("loading2_mc")));
        EXPECT_TRUE(h.enabled(onPage("update_btn")));
        EXPECT_TRUE(h.enabled(onPage("close1_btn")));
    }
};

TEST_F(ProfilePageTest, OpensReadingTheProfile) {
    EXPECT_EQ(page(), kProfilePage);
    EXPECT_EQ(h.lastPath(), "roulette/profile.php");
    EXPECT_EQ(h.lastRequest().fields, (std::map<std::string, std::string>{{"userid", "P-77"}}));
    expectWaiting();
    // Both taps must do nothing while the read is pending: the page stays open and the count stays
    // at two, one request from before the page opened and the read itself.
    tapPage("update_btn");
    tapBackdrop();
    EXPECT_EQ(page(), kProfilePage);
    EXPECT_EQ(h.requestCount(), 2u);
}

// The reply's userid, alice, lands under the label username, and its username, P-77, under player
// id. P-77 is also what the page sends as userid.
TEST_F(ProfilePageTest, ShowsTheProfileWithTheLabelsCrossedOver) {
    h.reply(kProfile);
    EXPECT_EQ(pageText("uid_txt"), "username: alice");
    EXPECT_EQ(pageText("uname_txt"), "player id: P-77");
    EXPECT_EQ(pageText("chips_txt"), "chips: 900");
    EXPECT_EQ(pageText("mobile_txt"), "mobile: 98765");
    EXPECT_EQ(pageText("prof_mess_txt"), "");
    // The lobby keeps 1250 although the reply says 900: a profile read only fills this page.
    EXPECT_EQ(h.text("lobby_mc.chips_txt"), "1250");
    EXPECT_EQ(h.app().chips, 1250);
    expectReady();
}

// Each round answers the pending read, closes the page and opens it again, which sends the read
// for the next round. The last case has Status OK but no username, balance or mobile, and gets the
// same message as text that is not JSON.
TEST_F(ProfilePageTest, FailedReadsKeepTheFieldsAndGiveThePageBack) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { h.reply(R"({"Status":"fail","Msg":"Session expired."})"); }, "Session expired."},
        {[&] { h.failTransport(); }, "Netwok error!!!"},
        {[&] { h.failSecurity(); }, "Netwok error!!!"},
        {[&] { h.reply("not json"); }, "Internet connection error!!!"},
        {[&] { h.reply(R"({"Status":"OK","userid":"alice"})"); }, "Internet connection error!!!"},
    };
    for (const auto& [answer, message] : cases) {
        answer();
        EXPECT_EQ(pageText("prof_mess_txt"), message);
        EXPECT_EQ(pageText("uid_txt"), "username: ");
        expectReady();
        tapPage("close1_btn");
        h.tap("lobby_mc.profile_btn");
    }
}

// A field holding its placeholder counts as empty, and the first failing check decides the
// message: with three placeholders only the old password is reported. The last row differs in one
// capital, Abc against abc, so the comparison is case-sensitive.
TEST_F(ProfilePageTest, ChecksThePasswordFormInOrder) {
    h.reply(kProfile);
    struct Case {
        std::string old, fresh, confirm, message;
    };
    const Case cases[] = {
        {"old password", "new password", "confirm password", "Old password should not be empty."},
        {"", "abc", "abc", "Old password should not be empty."},
        {"secret", "new password", "abc", "New password should not be empty."},
        {"secret", "", "", "New password should not be empty."},
        {"secret", "abc", "confirm password", "Confirm password should not be empty."},
        {"secret", "Abc", "abc", "New and confirm password not match."},
    };
    for (const Case& c : cases) {
        // Set, not typed: empty fields and the placeholders themselves are cases, and a blur
        // gives an emptied field its placeholder back.
        h.field(onPage("oldpwd_txt")).setText(c.old);
        h.field(onPage("newpwd_txt")).setText(c.fresh);
        h.field(onPage("confirmpwd_txt")).setText(c.confirm);
        // Forgets earlier sounds, so that played() below speaks for this tap alone.
        clearSounds();
        tapPage("update_btn");
        EXPECT_EQ(pageText("prof_mess_txt"), c.message) << c.old << "/" << c.fresh;
        EXPECT_TRUE(h.played().empty());
        expectReady();
    }
    EXPECT_EQ(requestsTo("pwd_update.php"), 0u);
}

TEST_F(ProfilePageTest, ASuccessfulChangeShowsTheTextAndThePlaceholders) {
    h.reply(kProfile);
    fillIn("secret", "n3w pass", "n3w pass");
    tapPage("update_btn");
    EXPECT_EQ(h.lastPath(), "roulette/pwd_update.php");
    EXPECT_EQ(h.lastRequest().fields,
              (std::map<std::string, std::string>{
                  {"userid", "P-77"}, {"opassword", "secret"}, {"npassword", "n3w pass"}}));
    expectWaiting();
    h.reply(R"({"status":"OK","Msg":"Password updated."})");
    EXPECT_EQ(pageText("prof_mess_txt"), "Password updated.");
    EXPECT_EQ(pageText("oldpwd_txt"), "old password");
    EXPECT_EQ(pageText("newpwd_txt"), "new password");
    EXPECT_EQ(pageText("confirmpwd_txt"), "confirm password");
    // The field shows its placeholder again, which has to be readable, so masking is off.
    EXPECT_FALSE(h.field(onPage("newpwd_txt")).password());
    EXPECT_EQ(h.app().remembered().load()->password, "n3w pass");
    expectReady();
}

// A change is accepted only by the lower-case key status, so the first reply is refused although
// its Status is OK. The typed text stays after a refusal, and the next round types over it.
TEST_F(ProfilePageTest, OnlyTheLowerCaseStatusAcceptsTheChange) {
    h.reply(kProfile);
    const std::pair<std::string, std::string> refusals[] = {
        {R"({"Status":"OK","Msg":"Old password is wrong."})", "Old password is wrong."},
        {R"({"status":"fail","Msg":"Old password is wrong."})", "Old password is wrong."},
        {R"({"Msg":"Try again."})", "Try again."},
    };
    for (const auto& [reply, message] : refusals) {
        fillIn("secret", "abc", "abc");
        tapPage("update_btn");
        h.reply(reply);
        EXPECT_EQ(pageText("prof_mess_txt"), message);
        EXPECT_EQ(pageText("oldpwd_txt"), "secret");
        EXPECT_EQ(pageText("newpwd_txt"), "abc");
        expectReady();
    }
    // Finding abc here would mean that a refused change had been remembered.
    EXPECT_EQ(h.app().remembered().load()->password, "secret");
}

TEST_F(ProfilePageTest, ANetworkFailureOfTheChangeSaysNetwok) {
    h.reply(kProfile);
    fillIn("secret", "abc", "abc");
    tapPage("update_btn");
    h.failTransport();
    EXPECT_EQ(pageText("prof_mess_txt"), "Netwok error!!!");
    EXPECT_EQ(pageText("newpwd_txt"), "abc");
    expectReady();
}

TEST_F(ProfilePageTest, PasswordFieldsMaskOnFocusOnlyWhileThePageIsReady) {
    // The read is still pending, so focus leaves the placeholder in place; the blur lets the same
    // field gain focus anew after the reply.
    h.focus(onPage("oldpwd_txt"));
    EXPECT_EQ(pageText("oldpwd_txt"), "old password");
    h.blur();
    h.reply(kProfile);
    h.focus(onPage("oldpwd_txt"));
    EXPECT_EQ(pageText("oldpwd_txt"), "");
    EXPECT_TRUE(h.field(onPage("oldpwd_txt")).password());
    h.blur();
    EXPECT_EQ(pageText("oldpwd_txt"), "old password");
    EXPECT_FALSE(h.field(onPage("oldpwd_txt")).password());
}

// Reopening does not reuse alice from the first reply: the label stays bare until the second read
// is answered.
TEST_F(ProfilePageTest, EachOpeningReadsAgainAndDropsTheEarlierReply) {
    h.reply(kProfile);
    tapPage("close1_btn");
    h.tap("lobby_mc.profile_btn");
    EXPECT_EQ(requestsTo("profile.php"), 2u);
    EXPECT_EQ(pageText("uid_txt"), "username: ");
}

}  // namespace
}  // namespace roulette
