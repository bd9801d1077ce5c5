/*
 * Loads layout files straight from the asset directory, without running the app, and checks them
 * against what the code relies on. A table lists the paths to be found in each layout and the kind
 * of part expected there. Two further tests pin the resting heights of the login fields and the
 * reach of the network overlay. A part renamed, moved or retyped in a layout shows up here before
 * a screen fails to find it.
 */
#include <gtest/gtest.h>

#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

enum class Part { Button, Clip, Input, Password, Text };

// A layout with no parts listed, such as netoverlay, is still loaded, so errors reported by the
// loader count against it.
struct LayoutCase {
    const char* layout;
    std::vector<std::pair<const char*, Part>> parts;
};

// Every part that the shell and the account screens look up, with what the code expects of it.
const LayoutCase kLayouts[] = {
    {"login",
     {{"login_mc", Part::Clip},
      {"login_mc.uname_txt", Part::Input},
      {"login_mc.pwd_txt", Part::Password},
      {"login_mc.login_btn", Part::Button},
      {"login_mc.new_regs_btn", Part::Button},
      {"login_mc.here_btn", Part::Button},
      {"login_mc.loading_mc", Part::Clip},
      {"login_mc.login_mess_txt", Part::Text},
      {"login_mc.logintxtbg_mc", Part::Clip}}},
    {"registration",
     {{"regs_mc", Part::Clip},
      {"regs_mc.uname_txt", Part::Input},
      {"regs_mc.pwd_txt", Part::Password},
      {"regs_mc.mobile_txt", Part::Input},
      {"regs_mc.register_btn", Part::Button},
      {"regs_mc.new_login_btn", Part::Button},
      {"regs_mc.loading_mc", Part::Clip},
      {"regs_mc.regs_mess_txt", Part::Text}}},
    {"netoverlay", {}},
};

TEST(LayoutPartsTest, EveryPartTheCodeLooksUpIsLaidOut) {
    std::vector<std::string> errors;
    // Loader errors are gathered rather than fatal, and are judged together after the last layout.
    LayoutLoader loader(std::string(ROULETTE_ASSET_DIR) + "/layout",
                        [&errors](const std::string& message) { errors.push_back(message); });
    for (const LayoutCase& c : kLayouts) {
        std::unique_ptr<Node> root = loader.load(c.layout);
        for (const auto& [path, kind] : c.parts) {
            Node* node = root->find(path);
            // ends the whole test, so the parts and layouts after a missing one are not looked at
            // in that run.
            ASSERT_NE(node, nullptr) << c.layout << ": " << path;
            // Null when the part is not a text field, which is what a Clip must be and what the
            // three text kinds must not be.
            auto* text = dynamic_cast<TextField*>(node);
            switch (kind) {
                case Part::Button:
                    EXPECT_TRUE(node->takesPointer() && node->width() > 0) << path;
                    break;
                case Part::Clip:
                    EXPECT_EQ(text, nullptr) << path;
                    break;
                case Part::Input:
                case Part::Password:
                    ASSERT_NE(text, nullptr) << path;
                    EXPECT_TRUE(text->input()) << path;
                    // Checked both ways: a Password part must be masked and a plain Input must not
                    // be.
                    EXPECT_EQ(text->password(), kind == Part::Password) << path;
                    break;
                case Part::Text:
                    ASSERT_NE(text, nullptr) << path;
                    EXPECT_FALSE(text->input()) << path;
                    break;
            }
        }
    }
    // The message is built only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(LayoutPartsTest, TheLoginFieldsRestWhereTheKeyboardLiftReturnsThem) {
    LayoutLoader loader(std::string(ROULETTE_ASSET_DIR) + "/layout");
    std::unique_ptr<Node> root = loader.load("login");
    // RouletteAppTest expects these same three heights once the keyboard has gone, so moving a
    // field in the layout means changing both tests.
    EXPECT_DOUBLE_EQ(root->get("login_mc.uname_txt").y(), 271.35);
    EXPECT_DOUBLE_EQ(root->get("login_mc.pwd_txt").y(), 346.4);
    EXPECT_DOUBLE_EQ(root->get("login_mc.logintxtbg_mc").y(), 270.35);
}

TEST(LayoutPartsTest, TheOverlayCoversTheWholeStageAndTakesTheTouches) {
    LayoutLoader loader(std::string(ROULETTE_ASSET_DIR) + "/layout");
    std::unique_ptr<Node> overlay = loader.load("netoverlay");
    Rect bounds = overlay->localBounds();
    // The overlay may reach past the 1024 by 600 stage but not fall short of it, as a bare strip
    // would let touches through to the screen below.
    EXPECT_LE(bounds.x, 0);
    EXPECT_LE(bounds.y, 0);
    EXPECT_GE(bounds.right(), 1024);
    EXPECT_GE(bounds.y + bounds.h, 600);
    EXPECT_TRUE(overlay->takesPointer());
}

}  // namespace
}  // namespace roulette
