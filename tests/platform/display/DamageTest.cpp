/*
 * Checks which areas of the stage are marked for redrawing when something changes. The first tests
 * work on the region alone, which merges rectangles. The others build a small scene, clear the
 * damage that building it caused, make one change and compare the region with rectangles worked
 * out by hand in stage coordinates. They look both ways: what changed must be covered, and what
 * did not must be left alone or the region must stay empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DamageRegion.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

Node& addPicture(Node& parent, const std::string& name, Rect r) {
    auto node = std::make_unique<Node>(name, NodeKind::Picture);
    node->setPosition(r.x, r.y);
    node->setSize(r.w, r.h);
    node->setFill(0x336699);
    return parent.addChild(std::move(node));
}

// Asks for one rectangle that holds all of r, or for a region marked as a whole. Several
// rectangles that cover r only between them do not count, so a true result also says that they
// were merged.
bool covered(const DamageRegion& damage, const Rect& r) {
    if (damage.all()) {
        return true;
    }
    for (const Rect& d : damage.rects()) {
        if (d.containsRect(r)) {
            return true;
        }
    }
    return false;
}

TEST(DamageRegionTest, MergesWhatOverlapsAndKeepsApartWhatDoesNot) {
    DamageRegion damage;
    damage.add({0, 0, 10, 10});
    damage.add({5, 5, 10, 10});
    damage.add({100, 100, 5, 5});
    damage.add({101, 101, 2, 2});
    damage.add({50, 0, 0, 10});
    // The first two overlap and become (0,0) 15x15. The fourth lies within the third, and the
    // fifth has no width and so adds nothing. That leaves two.
    ASSERT_EQ(damage.rects().size(), 2u);
    EXPECT_TRUE(covered(damage, {0, 0, 15, 15}));
    EXPECT_TRUE(covered(damage, {100, 100, 5, 5}));
    // This area spans 20 to 70 on both axes, in the gap between the two rectangles. It would be
    // hit if they had been merged into one.
    EXPECT_FALSE(damage.intersects({20, 20, 50, 50}));
}

TEST(DamageRegionTest, TooManyRectanglesMergeTheClosestAndStillCoverEverything) {
    DamageRegion damage;
    std::vector<Rect> added;
    for (int i = 0; i < 20; ++i) {
        // The rectangles are 10 wide and start 50 apart, so no two overlap. Merging here can come
        // only from the limit on their number.
        added.push_back({i * 50.0, (i % 3) * 40.0, 10, 10});
        damage.add(added.back());
    }
    EXPECT_LE(damage.rects().size(), DamageRegion::kMaxRects);
    // Merging may enlarge the region but must not lose a part of it, so each rectangle added is
    // looked up again.
    for (const Rect& r : added) {
        EXPECT_TRUE(covered(damage, r)) << r.x << "," << r.y;
    }
    damage.addAll();
    EXPECT_TRUE(damage.all());
    // Clearing also has to take back the mark for the whole stage set by addAll, not just the list
    // of rectangles.
    damage.clear();
    EXPECT_TRUE(damage.empty());
}

// root
//  panel (100,100)
//    box (10,10) 20x20
//    label: text (40,10) 60x20
//    window: clipping (0,50) 50x30, holding wide (-20,0) 100x10
//  far (500,300) 40x40
//  shut: hidden (700,0), holding inner 20x20
struct Scene {
    Scene() {
        Node& panel = stage.root().addChild(std::make_unique<Node>("panel"));
        panel.setPosition(100, 100);
        addPicture(panel, "box", {10, 10, 20, 20});
        auto text = std::make_unique<TextField>("label");
        text->setPosition(40, 10);
        text->setSize(60, 20);
        text->setText("12");
        panel.addChild(std::move(text));
        Node& window = panel.addChild(std::make_unique<Node>("window"));
        window.setPosition(0, 50);
        window.setSize(50, 30);
        window.setClips(true);
        addPicture(window, "wide", {-20, 0, 100, 10});
        addPicture(stage.root(), "far", {500, 300, 40, 40});
        Node& shut = stage.root().addChild(std::make_unique<Node>("shut"));
        shut.setPosition(700, 0);
        addPicture(shut, "inner", {0, 0, 20, 20});
        shut.setVisible(false);
        // Adding and placing the parts above causes damage too. It is cleared so that a test sees
        // only what its own change does.
        stage.damage().clear();
    }

    // The lookup throws when there is no such part, so a mistyped path in a case fails the test
    // instead of passing unnoticed.
    Node& part(const std::string& path) { return stage.root().get(path); }
    TextField& label() { return stage.root().getAs<TextField>("panel.label"); }

    Stage stage;
};

// Stage coordinates, with the panel's (100,100) added: the box at (10,10) lands on (110,110) and
// the label at (40,10) on (140,110). They must be kept in step with the scene above.
constexpr Rect kBox{110, 110, 20, 20};
constexpr Rect kLabel{140, 110, 60, 20};
constexpr Rect kFar{500, 300, 40, 40};

// One change and what it should do to the region. Each rectangle in damaged must be covered whole,
// and none in untouched may even be touched. An empty damaged list demands an empty region.
struct DamageCase {
    std::string name;
    std::function<void(Scene&)> change;
    std::vector<Rect> damaged;
    std::vector<Rect> untouched;
};

// A part that moves or changes its shape has to be redrawn in two places: where it was, to uncover
// what lies behind it, and where it is now. The far picture serves in most cases as the witness
// that the damage did not spread.
TEST(NodeDamage, EachChangeDamagesWhereThePartWasAndIsAndNothingElse) {
    // Rectangles are in stage coordinates. Moved to x 300 in the panel, the box lands on 400.
    // Turned by 90 degrees about its corner at (110,110), it reaches left to x 90. The wide
    // picture spans x 80 to 180, but its clip shows only 100 to 150, and going from y 150 to 155
    // with a height of 10 it touches 150 to 165. That gives (100,150) 50x15, with the strips on
    // both sides of the clip untouched.
    const std::vector<DamageCase> cases = {
        {"moved",
         [](Scene& s) { s.part("panel.box").setPosition(300, 10); },
         {kBox, {400, 110, 20, 20}},
         {kFar, kLabel}},
        {"moved on one axis",
         [](Scene& s) { s.part("panel.box").setY(60); },
         {kBox, {110, 160, 20, 20}},
         {kFar}},
        {"scaled", [](Scene& s) { s.part("panel.box").setScale(2); }, {{110, 110, 40, 40}}, {kFar}},
        {"turned",
         [](Scene& s) { s.part("panel.box").setRotation(90); },
         {kBox, {90, 110, 20, 20}},
         {kFar}},
        {"faded", [](Scene& s) { s.part("panel.box").setAlpha(0.5); }, {kBox}, {kFar, kLabel}},
        {"hidden", [](Scene& s) { s.part("panel.box").setVisible(false); }, {kBox}, {kFar}},
        {"filled anew", [](Scene& s) { s.part("panel.box").setFill(0xFF0000); }, {kBox}, {kFar}},
        {"given a picture",
         [](Scene& s) { s.part("panel.box").setLooks({"chip.svg"}); },
         {kBox},
         {kFar}},
        {"resized",
         [](Scene& s) { s.part("panel.box").setSize(30, 5); },
         {kBox, {110, 110, 30, 5}},
         {kFar}},
        {"relabelled", [](Scene& s) { s.label().setText("13"); }, {kLabel}, {kBox, kFar}},
        {"recoloured", [](Scene& s) { s.label().setColor(0xFF0000); }, {kLabel}, {kBox}},
        {"child added",
         [](Scene& s) {
             // The panel's offset puts the new picture at (300,100) on the stage. A child just
             // added was not drawn before, so there is only one place to damage.
             addPicture(s.part("panel"), "new", {200, 0, 10, 10});
         },
         {{300, 100, 10, 10}},
         {kBox, kFar}},
        {"child removed",
         [](Scene& s) { s.part("panel").destroyChild(s.part("panel.box")); },
         {kBox},
         {kFar}},
        {"children cleared",
         [](Scene& s) { s.part("panel").destroyChildren(); },
         {kBox, kLabel},
         {kFar}},
        {"brought to the front",
         [](Scene& s) { s.part("panel").setChildIndex(s.part("panel.box"), 9); },
         {kBox},
         {kFar}},
        {"whole panel moved",
         [](Scene& s) { s.part("panel").setX(0); },
         {kBox, kLabel, {10, 110, 20, 20}},
         {kFar}},
        {"content of a clip scrolled",
         [](Scene& s) { s.part("panel.window.wide").setY(5); },
         {{100, 150, 50, 15}},
         {{60, 150, 39, 10}, {151, 150, 30, 10}, kFar}},
        {"inside a hidden part",
         [](Scene& s) { s.part("shut.inner").setX(50); },
         {},
         {{700, 0, 90, 20}}},
        {"hidden part shown",
         [](Scene& s) { s.part("shut").setVisible(true); },
         {{700, 0, 20, 20}},
         {kFar}},
        {"window resized",
         [](Scene& s) { s.stage.setWindowSize(2048, 1200); },
         {{0, 0, 1024, 600}},
         {}},
    };
    for (const DamageCase& c : cases) {
        // A fresh scene for each case keeps one change from leaving damage or moved parts for the
        // next.
        Scene scene;
        c.change(scene);
        const DamageRegion& damage = scene.stage.damage();
        // Compares emptiness both ways, which is the only check that the change inside a hidden
        // part causes no damage anywhere.
        EXPECT_EQ(damage.empty(), c.damaged.empty()) << c.name;
        for (const Rect& r : c.damaged) {
            EXPECT_TRUE(covered(damage, r)) << c.name << ": " << r.x << "," << r.y;
        }
        for (const Rect& r : c.untouched) {
            EXPECT_FALSE(damage.intersects(r)) << c.name << ": " << r.x << "," << r.y;
        }
    }
}

TEST(NodeDamage, ChangesThatDrawTheSameDamageNothing) {
    struct Case {
        std::string name;
        std::function<void(Scene&)> change;
    };
    // Values that are equal, or that come to the same picture: an opacity of 2 draws like 1, and
    // 360 degrees is the same as 0. Disabling a part changes how it takes presses but not how it
    // is drawn.
    const std::vector<Case> cases = {
        {"same place", [](Scene& s) { s.part("panel.box").setPosition(10, 10); }},
        {"opacity above one", [](Scene& s) { s.part("panel.box").setAlpha(2); }},
        {"same look", [](Scene& s) { s.part("panel.box").setLook(1); }},
        {"same text", [](Scene& s) { s.label().setText("12"); }},
        {"same visibility", [](Scene& s) { s.part("panel.box").setVisible(true); }},
        {"disabled", [](Scene& s) { s.part("panel.box").setEnabled(false); }},
        {"a turn of 360 degrees", [](Scene& s) { s.part("panel.box").setRotation(360); }},
    };
    for (const Case& c : cases) {
        Scene scene;
        c.change(scene);
        EXPECT_TRUE(scene.stage.damage().empty()) << c.name;
    }
}

TEST(NodeDamage, TypingAndTheCaretDamageTheFocusedField) {
    Scene scene;
    auto field = std::make_unique<TextField>("input", true);
    field->setPosition(300, 300);
    field->setSize(100, 20);
    TextField& input = scene.stage.root().add(std::move(field));
    const Rect box{300, 300, 100, 20};
    // Adding the field has damaged its place already, so this must be cleared for the press to
    // prove anything.
    scene.stage.damage().clear();
    // The point lies in the field, which spans (300,300) to (400,320), so the press gives it the
    // focus and its caret appears.
    scene.stage.pointerDown(310, 310);
    EXPECT_TRUE(covered(scene.stage.damage(), box)) << "caret shown";
    // The order matters. The text typed first gives Left something to move over and leaves
    // Backspace a character to delete. The region is cleared before each step so that each must
    // cause its own damage.
    for (auto type : std::vector<std::function<void()>>{
             [&] { scene.stage.textInput("ab"); }, [&] { scene.stage.keyDown(Key::Left); },
             [&] { scene.stage.keyDown(Key::Backspace); }}) {
        scene.stage.damage().clear();
        type();
        EXPECT_TRUE(covered(scene.stage.damage(), box));
        EXPECT_FALSE(scene.stage.damage().intersects(kFar));
    }
    scene.stage.damage().clear();
    // Setting the caret to the place it already has must not cause a redraw.
    input.setCaret(input.caret());
    EXPECT_TRUE(scene.stage.damage().empty()) << "caret where it was";
}

// What a text draws past its box, once the renderer has said so, counts as the field's.
TEST(NodeDamage, TextDrawnPastItsBoxIsDamagedThere) {
    Scene scene;
    const TextField& label = scene.label();
    // The rectangle is in the label's own coordinates. With the label at (140,110) on the stage,
    // -30 becomes x 110, and the area is 120x24.
    label.noteDrawnContent({-30, 0, 120, 24});
    EXPECT_TRUE(covered(scene.stage.damage(), {110, 110, 120, 24}));
    scene.stage.damage().clear();
    // This lies wholly within the area reported before, so it brings nothing new to draw.
    label.noteDrawnContent({-10, 0, 80, 20});
    EXPECT_TRUE(scene.stage.damage().empty()) << "already known";
    // The old text was drawn past the box, so replacing it has to damage the whole reported area
    // and not just the label's 60x20.
    scene.label().setText("wider");
    EXPECT_TRUE(covered(scene.stage.damage(), {110, 110, 120, 24}));
}

// A tap on a part hears of changes within it in the part's own coordinates, and not of the
// part's own placement, which an image of it does not show.
TEST(NodeDamage, ATapOnAPartHearsItsInsideInItsOwnCoordinates) {
    Scene scene;
    DamageRegion tap;
    Node& panel = scene.part("panel");
    panel.setDamageTap(&tap);
    scene.part("panel.box").setX(40);
    // In the panel's coordinates the box goes from (10,10) to (40,10), without the panel's own
    // (100,100). Both places are heard.
    EXPECT_TRUE(covered(tap, {10, 10, 20, 20}));
    EXPECT_TRUE(covered(tap, {40, 10, 20, 20}));
    EXPECT_FALSE(tap.intersects({0, 0, 9, 9}));
    tap.clear();
    // These three change how the panel sits on the stage, not what is inside it, so the stage is
    // damaged while the tap hears nothing.
    panel.setPosition(5, 5);
    panel.setAlpha(0.5);
    panel.setVisible(false);
    EXPECT_TRUE(tap.empty());
    EXPECT_FALSE(scene.stage.damage().empty());
    scene.part("panel.box").setX(10);
    EXPECT_TRUE(covered(tap, {10, 10, 20, 20})) << "heard while the part is hidden";
    // The tap is declared after the scene and therefore dies first. Taking it off here leaves the
    // panel without a pointer to it when the scene is torn down.
    panel.setDamageTap(nullptr);
}

TEST(NodeDamage, APartDeletedDuringAnEventIsDamagedWhenItLeaves) {
    Scene scene;
    Node& box = scene.part("panel.box");
    // The handler hangs on the root and deletes a part that is not on the way of the press. The
    // box must still be damaged where it stood.
    scene.stage.root().onPress([&](Event&) { box.parent()->destroyChild(box); });
    scene.stage.damage().clear();
    // The point lies in the far picture, well away from the box, so the press itself gives no
    // reason to redraw the box.
    scene.stage.pointerDown(510, 310);
    EXPECT_EQ(scene.part("panel").find("box"), nullptr);
    EXPECT_TRUE(covered(scene.stage.damage(), kBox));
}

}  // namespace
}  // namespace roulette
