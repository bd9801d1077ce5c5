#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/LayoutLoader.h"
#include "platform/display/TextField.h"
#include "platform/display/TreeDump.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

class LayoutFixture : public testing::Test {
  protected:
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a loader reads it.
        std::ofstream(dir.path() / (name + ".json")) << text;
    }

    // Each call makes a new loader on the same directory. Its callback captures the fixture and
    // adds to errors, so one test's loaders share that list.
    LayoutLoader loader() {
        return LayoutLoader(dir.path().string(),
                            [this](const std::string& m) { errors.push_back(m); });
    }

    TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(LayoutFixture, BuildsNamedPartsWithTheirPlacementLooksAndTexts) {
    write("login", R"({
      "name": "login", "w": 1024, "h": 600,
      "children": [
        {"name": "bg", "type": "shape", "w": 1024, "h": 600, "color": "0B6623"},
        {"name": "login_mc", "x": 312, "y": 150, "children": [
          {"name": "logintxtbg_mc", "type": "picture", "y": 120.35, "w": 400, "h": 160,
           "looks": ["field_bg.svg"]},
          {"name": "uname_txt", "type": "text", "input": true, "x": 20, "y": 121.35,
           "w": 360, "h": 40, "text": "username", "color": "CCCCCC", "size": 22,
           "restrict": "a-zA-Z0-9", "maxChars": 20},
          {"name": "pwd_txt", "type": "text", "input": true, "password": true, "w": 360, "h": 40},
          {"name": "login_btn", "looks": ["btn_up.svg", "btn_down.svg"], "look": 2,
           "w": 120, "h": 50, "alpha": 0.5, "enabled": false, "rotation": 370, "scale": 2},
          {"name": "loading_mc", "visible": false, "takesPointer": false}
        ]}
      ]})");
    // The layout has been loaded without a message, so what follows checks values that were
    // accepted and not defaults put in after an error.
    std::unique_ptr<Node> root = loader().load("login");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(root->name(), "login");
    // Colours are written as six hex digits without a prefix and read back as a number.
    EXPECT_EQ(root->get("bg").fill(), 0x0B6623u);
    EXPECT_EQ(root->get("login_mc.logintxtbg_mc").kind(), NodeKind::Picture);
    EXPECT_DOUBLE_EQ(root->get("login_mc.logintxtbg_mc").y(), 120.35);
    auto& uname = root->getAs<TextField>("login_mc.uname_txt");
    EXPECT_TRUE(uname.input());
    EXPECT_EQ(uname.text(), "username");
    EXPECT_EQ(uname.color(), 0xCCCCCCu);
    EXPECT_DOUBLE_EQ(uname.fontSize(), 22);
    EXPECT_EQ(uname.restrict(), "a-zA-Z0-9");
    EXPECT_EQ(uname.maxChars(), 20u);
    EXPECT_TRUE(root->getAs<TextField>("login_mc.pwd_txt").password());
    Node& button = root->get("login_mc.login_btn");
    // Looks are counted from 1, so look 2 picks the second picture of the list.
    EXPECT_EQ(*button.lookPicture(), "btn_down.svg");
    EXPECT_DOUBLE_EQ(button.alpha(), 0.5);
    EXPECT_FALSE(button.enabled());
    // The 370 degrees in the file read back as 10, because a full turn is taken off.
    EXPECT_DOUBLE_EQ(button.rotation(), 10);
    // The file gives a single scale, and it must reach the vertical axis as well.
    EXPECT_DOUBLE_EQ(button.scaleY(), 2);
    EXPECT_FALSE(root->get("login_mc.loading_mc").visible());
    EXPECT_FALSE(root->get("login_mc.loading_mc").takesPointer());
}

TEST_F(LayoutFixture, EachLoadBuildsTheSubtreeAfresh) {
    write("panel", R"({"name": "panel", "children": [{"name": "msg_txt", "type": "text",
                       "text": "as drawn"}]})");
    std::unique_ptr<Node> first = loader().load("panel");
    // Changes the first tree only. The second load must show the text of the file, so no nodes may
    // be shared between loads.
    first->getAs<TextField>("msg_txt").setText("changed");
    EXPECT_EQ(loader().load("panel")->getAs<TextField>("msg_txt").text(), "as drawn");
}

TEST_F(LayoutFixture, IncludePlacesAnotherLayoutUnderItsOwnName) {
    write("overlay", R"({"name": "overlay", "w": 1024, "h": 600, "color": "000000",
                         "alpha": 0.7, "visible": false})");
    // The include entry gives its own name, which replaces the name inside the included file. The
    // opacity and the hidden state still come from that file.
    write("screen", R"({"name": "screen", "children": [
                         {"type": "include", "include": "overlay", "name": "net_conn_lost_mc"}]})");
    std::unique_ptr<Node> root = loader().load("screen");
    Node& overlay = root->get("net_conn_lost_mc");
    EXPECT_FALSE(overlay.visible());
    EXPECT_DOUBLE_EQ(overlay.alpha(), 0.7);
}

TEST_F(LayoutFixture, APictureWithoutASizeTakesItsNaturalSize) {
    write("rack", R"({"name": "rack", "children": [
        {"name": "chip5", "looks": ["chip5.svg"]},
        {"name": "chip10", "looks": ["chip10.svg"], "w": 30, "h": 30}]})");
    LayoutLoader sized = loader();
    // The loader does not measure pictures itself but asks this function, which fills in width and
    // height and returns true when it knows them.
    sized.setPictureSizer([](const std::string& picture, double& w, double& h) {
        // Any picture but chip5 would get a width of 1, so the 30 expected for chip10 proves that
        // a size in the file wins over the natural one.
        w = picture == "chip5.svg" ? 64 : 1;
        h = 48;
        return true;
    });
    std::unique_ptr<Node> root = sized.load("rack");
    EXPECT_DOUBLE_EQ(root->get("chip5").width(), 64);
    EXPECT_DOUBLE_EQ(root->get("chip5").height(), 48);
    EXPECT_DOUBLE_EQ(root->get("chip10").width(), 30);
}

TEST_F(LayoutFixture, RegisteredTypesBuildTheirOwnNodesAndTakeTheListedChildren) {
    // A node whose listed children belong in an inner node and not directly under it, as in a
    // container that wraps its content.
    class Holder : public Node {
      public:
        explicit Holder(std::string name) : Node(std::move(name)) {
            // The node is owned by the tree, and inner is only a shortcut to it, valid as long as
            // the holder keeps that child.
            inner = &add(std::make_unique<Node>("inner"));
        }
        // Tells the loader where to put the children listed in the file.
        Node& childHolder() override { return *inner; }
        Node* inner;
    };
    write("page", R"({"name": "page", "children": [
        {"name": "list", "type": "holder", "clip": true, "w": 10, "h": 10,
         "children": [{"name": "row1"}]}]})");
    LayoutLoader custom = loader();
    // The builder uses only the name and leaves the JSON alone. The clipping checked below is
    // therefore applied by the loader itself, to custom types as well.
    custom.registerType("holder", [](const std::string& name, const nlohmann::json&) {
        return std::make_unique<Holder>(name);
    });
    std::unique_ptr<Node> root = custom.load("page");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(root->get("list").clips());
    // The row sits one level deeper than in the file, under inner, because the loader went through
    // childHolder().
    EXPECT_NE(root->find("list.inner.row1"), nullptr);
}

// One broken file: a label for failed checks, the text to write and a piece of the message
// expected for it.
struct BadLayoutCase {
    const char* label;
    const char* json;  // nullptr: no file at all
    const char* messagePart;
};

class BadLayout : public LayoutFixture, public testing::WithParamInterface<BadLayoutCase> {};

TEST_P(BadLayout, GivesAnEmptyPlaceholderAndAMessageNamingTheFile) {
    const BadLayoutCase& c = GetParam();
    // With no text the file is not written at all, which is how the missing file is tested.
    if (c.json != nullptr) {
        write("broken", c.json);
    }
    std::unique_ptr<Node> root = loader().load("broken");
    // A bad layout does not throw and does not give null. The caller gets an empty node with the
    // name it asked for and can go on.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "broken");
    EXPECT_EQ(root->childCount(), 0u);
    // Exactly one message for each load. The layout that includes itself is the telling case: it
    // fails many levels down, yet must not report at each of them.
    ASSERT_EQ(errors.size(), 1u) << c.label;
    EXPECT_NE(errors[0].find("broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.messagePart), std::string::npos) << errors[0];
}

// The cases run from a file that is not there, through text that does not parse, to values of the
// wrong kind. Messages are matched by a part only: for the unknown type and the bad colour that is
// the offending value itself, so the message has to quote it.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLayout,
    testing::Values(BadLayoutCase{"missing", nullptr, "cannot be read"},
                    BadLayoutCase{"not json", "{\"name\": \"x\",", "not valid JSON"},
                    BadLayoutCase{"not an object", "[1, 2]", "JSON object"},
                    BadLayoutCase{"unknown type", R"({"type": "movie"})", "movie"},
                    BadLayoutCase{"wrong value type", R"({"x": "left"})", "type must be number"},
                    BadLayoutCase{"bad colour", R"({"type": "shape", "color": "green"})", "green"},
                    BadLayoutCase{"include loop", R"({"type": "include", "include": "broken"})",
                                  "too deeply"}));

TEST_F(LayoutFixture, AMissingPartFailsLoudlyWithItsPath) {
    write("lobby", R"({"name": "lobby", "children": [{"name": "lobby_mc"}]})");
    std::unique_ptr<Node> root = loader().load("lobby");
    // Unlike a broken file, a part missing from a good one is an error in the calling code, and
    // get() throws.
    EXPECT_THROW(root->get("lobby_mc.allwininfo_mc"), std::out_of_range);
}

TEST_F(LayoutFixture, TreeDumpCarriesStageRectsTextsAndColours) {
    write("dump", R"({"name": "dump", "x": 10, "children": [
        {"name": "chips_txt", "type": "text", "x": 5, "y": 6, "w": 50, "h": 20,
         "text": "6000", "color": "ff0000"},
        {"name": "chip", "looks": ["a.svg", "b.svg"], "look": 2, "w": 30, "h": 30}]})");
    std::unique_ptr<Node> root = loader().load("dump");
    nlohmann::json tree = TreeDump::dump(*root);
    const auto& text = tree["children"][0];
    EXPECT_EQ(text["name"], "chips_txt");
    EXPECT_EQ(text["type"], "text");
    EXPECT_EQ(text["text"], "6000");
    // Colours are dumped in upper case, although the file has ff0000.
    EXPECT_EQ(text["color"], "FF0000");
    // Positions are dumped in stage coordinates: the root's x of 10 plus the text's 5 give 15.
    EXPECT_DOUBLE_EQ(text["x"].get<double>(), 15);
    EXPECT_DOUBLE_EQ(text["w"].get<double>(), 50);
    // The dump gives both the look's number, counted from 1, and the picture that number stands
    // for.
    EXPECT_EQ(tree["children"][1]["look"], 2);
    EXPECT_EQ(tree["children"][1]["picture"], "b.svg");
}

}  // namespace
}  // namespace roulette
