/*
 * Drives the login and registration fields through focus and blur to pin down how placeholder
 * texts come and go. Focus clears a placeholder and turns the ink black, while losing focus fills
 * at most one empty field, the first in table order. The password's mask follows along: on while
 * the field is focused or holds real text, off while the placeholder shows. The last test covers
 * the separate upper-casing of typed text by FieldWatch.
 */
#include <gtest/gtest.h>

#include "harness/HeadlessApp.h"
#include "visit/FieldWatch.h"
#include "visit/PlaceholderTable.h"

namespace roulette {
namespace {

constexpr const char* kName = "login_mc.uname_txt";
constexpr const char* kPassword = "login_mc.pwd_txt";
constexpr std::uint32_t kGrey = roulette::kPlaceholderColor;
constexpr std::uint32_t kBlack = 0x000000;

// The fields are arranged with setText, not typed: typing focuses and blurs, which runs the very
// placeholder handlers under test before the step that each case looks at.
class PlaceholderFieldsTest : public ::testing::Test {
  protected:
    HeadlessApp h;
};

// The name field is given the placeholders of other fields as well, since a match with any of them
// must empty it.
TEST_F(PlaceholderFieldsTest, FocusEmptiesAFieldHoldingAnyPlaceholderText) {
    for (const char* text : {"username", "password", "mobile", "chips", "player id", "old password",
                             "new password", "confirm password"}) {
        h.field(kName).setText(text);
        h.field(kName).setColor(kGrey);
        h.focus(kName);
        EXPECT_EQ(h.text(kName), "") << text;
        EXPECT_EQ(h.color(kName), kBlack) << text;
        // Text that is not empty keeps the blur from putting a placeholder in.
        h.field(kName).setText("keep");
        h.blur();
    }
}

TEST_F(PlaceholderFieldsTest, FocusKeepsTypedTextAndItsColour) {
    h.focus(kName);
    // Begins with the letters of "username", so a match on the start of the text alone, ignoring
    // case, would wrongly clear it.
    h.type("Usernames");
    h.blur();
    // Neither the grey nor the black that the handlers use, so a rewrite of the colour would show.
    h.field(kName).setColor(0x123456);
    h.focus(kName);
    EXPECT_EQ(h.text(kName), "Usernames");
    EXPECT_EQ(h.color(kName), 0x123456u);
}

TEST_F(PlaceholderFieldsTest, FocusOutGivesBackOnlyTheFirstEmptyFieldsPlaceholder) {
    h.focus(kName);
    // Moving on takes focus from the name, which is the first empty field and gets its text back.
    // The password is empty too but has to wait for the next blur.
    h.focus(kPassword);
    EXPECT_EQ(h.text(kName), "username");
    EXPECT_EQ(h.text(kPassword), "");
    h.blur();
    EXPECT_EQ(h.text(kPassword), "password");
    EXPECT_EQ(h.color(kPassword), kGrey);
}

TEST_F(PlaceholderFieldsTest, BothEmptyGivesBackOnlyTheUserName) {
    h.field(kName).setText("");
    h.field(kPassword).setText("");
    h.focus(kPassword);
    h.blur();
    EXPECT_EQ(h.text(kName), "username");
    EXPECT_EQ(h.text(kPassword), "");
    // Focus clears the "username" just given back. Once a real name is typed, the password is the
    // first empty field and has its turn.
    h.focus(kName);
    h.type("alice");
    h.blur();
    EXPECT_EQ(h.text(kPassword), "password");
}

TEST_F(PlaceholderFieldsTest, ThePasswordIsMaskedOnFocusAndPlainWithItsPlaceholder) {
    h.focus(kPassword);
    EXPECT_TRUE(h.field(kPassword).password());
    h.type("secret");
    h.blur();
    EXPECT_TRUE(h.field(kPassword).password());
    // Unmasked by hand, to show that focus masks real text again and not only a placeholder it
    // clears.
    h.field(kPassword).setPassword(false);
    h.focus(kPassword);
    EXPECT_TRUE(h.field(kPassword).password());
    EXPECT_EQ(h.text(kPassword), "secret");
    h.field(kPassword).setText("");
    h.blur();
    EXPECT_EQ(h.text(kPassword), "password");
    EXPECT_FALSE(h.field(kPassword).password());
    EXPECT_EQ(h.field(kPassword).displayText(), "password");
}

TEST_F(PlaceholderFieldsTest, DetachedFieldsKeepTheirTextsWhileALoginIsOut) {
    h.field(kName).setText("alice");
    h.field(kPassword).setText("secret");
    // No reply is given, so the login stays out to the end of the test. With the handlers still
    // attached, the blur would write "password" into the emptied field.
    h.tap("login_mc.login_btn");
    h.focus(kName);
    h.blur();
    EXPECT_EQ(h.text(kPassword), "");
}

TEST_F(PlaceholderFieldsTest, RegistrationFieldsFollowTheTableOrder) {
    h.tap("login_mc.new_regs_btn");
    const char* fields[] = {"regs_mc.uname_txt", "regs_mc.pwd_txt", "regs_mc.mobile_txt"};
    for (const char* path : fields) {
        h.field(path).setText("");
    }
    // Each blur fills one more field from the top: after round 0 only the name has text, after
    // round 1 the password too, and after round 2 all three. Hence field i is empty exactly when i
    // > round.
    for (int round = 0; round < 3; ++round) {
        h.focus("regs_mc.mobile_txt");
        h.field("regs_mc.mobile_txt").setText("");
        h.blur();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h.text(fields[i]).empty(), i > round) << round << " " << fields[i];
        }
    }
    EXPECT_EQ(h.text("regs_mc.mobile_txt"), "mobile");
    h.focus("regs_mc.pwd_txt");
    EXPECT_TRUE(h.field("regs_mc.pwd_txt").password());
}

TEST_F(PlaceholderFieldsTest, HiddenFieldsAreNotLookedAt) {
    h.field(kName).setText("");
    // Hidden and empty, the name would be first in line if it were looked at. The blur must pass
    // over it and serve the password.
    h.field(kName).setVisible(false);
    h.field(kPassword).setText("");
    h.focus(kPassword);
    h.blur();
    EXPECT_EQ(h.text(kName), "");
    EXPECT_EQ(h.text(kPassword), "password");
}

TEST_F(PlaceholderFieldsTest, ToUpperCaseReplacesTheWholeText) {
    TextField& field = h.field(kName);
    field.setText("");
    // A local, so it is gone before the fixture's app and the field it is attached to.
    FieldWatch watch;
    watch.attachUpperCase(field);
    h.focus(kName);
    h.type("ab1");
    // Typed separately, to show that the text already changed to capitals is kept and added to.
    h.type("z");
    EXPECT_EQ(h.text(kName), "AB1Z");
}

}  // namespace
}  // namespace roulette
