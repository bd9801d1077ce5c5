/*
 * Exercises a Stage and the tree of nodes beneath it: which node a point reaches, how presses,
 * wheel turns and clicks bubble to the root, and how handlers are added, keyed and removed.
 * StageFixture builds one tree of pictures, clips and an input field; its tests drive that tree
 * with stage coordinates and compare the handler calls gathered in log or in locals. FocusFixture
 * adds a recording text input host for focus, typing and the soft keyboard. ExactFit uses a bare
 * Stage to check how window pixels become stage points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextInputHost.h"

namespace roulette {
namespace {

// Position and size are in the parent's coordinates. The parent takes ownership of the node, so
// the returned reference is good only while the node stays in the tree.
Node& addPicture(Node& parent, const std::string& name, double x, double y, double w, double h) {
    auto node = std::make_unique<Node>(name, NodeKind::Picture);
    node->setPosition(x, y);
    node->setSize(w, h);
    node->setFill(0x336699);
    return parent.addChild(std::move(node));
}

// The clip gets no size here: the area it answers for comes from the pictures added to it, unless
// a test sizes it as the clipping test does.
Node& addClip(Node& parent, const std::string& name, double x, double y) {
    Node& clip = parent.addChild(std::make_unique<Node>(name));
    clip.setPosition(x, y);
    return clip;
}

// root
//  panel (100,100): bg 200x100, btn (10,10) with a 50x30 face, rotated (150,50) 90 degrees
//                   holding a 40x20 picture, an invisible cover and a cover that ignores the
//                   pointer, both over the whole panel
//  field: input text at (400,400) 100x20
//  scaled (600,0) x2 holding a 10x10 picture
class StageFixture : public testing::Test {
  protected:
    // Children added later lie on top, so hidden and ghost cover btn, rotated and bg alike. Hit
    // testing has to pass over both, or no point in the panel would reach what lies beneath them.
    StageFixture() {
        Node& panel = addClip(stage.root(), "panel", 100, 100);
        addPicture(panel, "bg", 0, 0, 200, 100);
        addPicture(addClip(panel, "btn", 10, 10), "face", 0, 0, 50, 30);
        Node& rotated = addClip(panel, "rotated", 150, 50);
        rotated.setRotation(90);
        addPicture(rotated, "arm", 0, 0, 40, 20);
        // addPicture returns the picture, so parent() steps back up to the clip. It is the clip
        // that is made invisible, and its picture goes with it.
        addPicture(addClip(panel, "hidden", 0, 0), "cover", 0, 0, 200, 100)
            .parent()
            ->setVisible(false);
        addPicture(addClip(panel, "ghost", 0, 0), "cover", 0, 0, 200, 100)
            .parent()
            ->setTakesPointer(false);
        auto field = std::make_unique<TextField>("field", true);
        field->setPosition(400, 400);
        field->setSize(100, 20);
        stage.root().addChild(std::move(field));
        Node& scaled = addClip(stage.root(), "scaled", 600, 0);
        scaled.setScale(2);
        addPicture(scaled, "dot", 0, 0, 10, 10);
    }

    // Takes a dotted path of names below the root, such as panel.btn. The root has no such path,
    // which is why record treats "root" apart.
    Node& part(const std::string& path) { return stage.root().get(path); }

    // Records "node:kind" for every handler call on the listed nodes.
    void record(const std::vector<std::string>& paths) {
        for (const auto& path : paths) {
            Node& node = path == "root" ? stage.root() : part(path);
            for (EventKind kind :
                 {EventKind::PointerDown, EventKind::PointerUp, EventKind::Click}) {
                node.addListener(kind, [this, path, kind](Event& e) {
                    // Indexed by the enum's value, so the order has to follow EventKind; "move"
                    // holds its place although record doesn't listen for it.
                    static const char* names[] = {"down", "up", "move", "click"};
                    // An entry names the listening node, the kind and the target: a press on btn
                    // heard by panel gives panel:down:btn.
                    log.push_back(path + ":" + names[static_cast<int>(kind)] + ":" +
                                  e.target->name());
                });
            }
        }
    }

    Stage stage;
    std::vector<std::string> log;
};

struct RouteCase {
    double x;
    double y;
    const char* target;
};

class PressRouting : public StageFixture, public testing::WithParamInterface<RouteCase> {};

TEST_P(PressRouting, ReachesTheDeepestClipUnderThePoint) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(stage.hitTarget(c.x, c.y)->name(), c.target) << c.x << "," << c.y;
}

// The button's face spans 110 to 160 by 110 to 140 on the stage, so (160,140) shows that the far
// edges lie outside. The quarter turn about (250,150) puts the arm at 230 to 250 by 150 to 190:
// (240,170) is inside it, while (255,155) would hit only an unturned arm. The doubled dot ends at
// 620 by 20, so (619,19) is 9.5 by 9.5 in its own coordinates and (621,5) is beyond it.
INSTANTIATE_TEST_SUITE_P(
    Tree, PressRouting,
    testing::Values(RouteCase{105, 105, "panel"},    // a plain picture passes to its clip
                    RouteCase{115, 115, "btn"},      // top-most child first
                    RouteCase{160, 140, "panel"},    // just past the button's face
                    RouteCase{240, 170, "rotated"},  // inside the turned arm
                    RouteCase{255, 155, "panel"},    // beside it, where it would be unturned
                    RouteCase{350, 150, "root"},     // nothing there
                    RouteCase{450, 410, "field"},    // text fields take presses themselves
                    RouteCase{619, 19, "scaled"},    // scaled content in local coordinates
                    RouteCase{621, 5, "root"}));

// The target stays btn in all three entries; only the listening node changes on the way up.
TEST_F(StageFixture, PressBubblesFromTargetToRoot) {
    record({"panel.btn", "panel", "root"});
    stage.pointerDown(115, 115);
    EXPECT_EQ(log,
              (std::vector<std::string>{"panel.btn:down:btn", "panel:down:btn", "root:down:btn"}));
}

TEST_F(StageFixture, StopPropagationEndsTheBubble) {
    record({"panel", "root"});
    part("panel.btn").onPress([](Event& e) { e.stopPropagation(); });
    stage.pointerDown(115, 115);
    EXPECT_TRUE(log.empty());
}

TEST_F(StageFixture, TheWheelGoesToTheNodeUnderThePointerAndUpItsContainersUntilTaken) {
    std::vector<std::string> heard;
    for (const char* path : {"panel.btn", "panel", "root"}) {
        Node& node = std::string(path) == "root" ? stage.root() : part(path);
        node.addListener(EventKind::Wheel, [&heard, path](Event& e) {
            // localX is relative to the node being called: 115 on the stage is 15 in the panel,
            // which starts at 100, and 5 in btn, which starts 10 further in.
            heard.push_back(std::string(path) + ":" + e.target->name() + ":" +
                            std::to_string(e.wheelSteps) + "@" + std::to_string(e.localX));
        });
    }
    stage.wheel(115, 115, 1.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"panel.btn:btn:1.500000@5.000000",
                                               "panel:btn:1.500000@15.000000",
                                               "root:btn:1.500000@115.000000"}));
    heard.clear();
    // Joins the panel's first wheel listener instead of replacing it. That one still records, with
    // 280 - 100 = 180 as its local x, and the stop only keeps the root from hearing.
    part("panel").addListener(EventKind::Wheel, [](Event& e) { e.stopPropagation(); });
    stage.wheel(280, 190, -1);
    EXPECT_EQ(heard, (std::vector<std::string>{"panel:panel:-1.000000@180.000000"}));
}

// What counts is the node under each end, not the distance: (280,190) and (105,105) are far apart
// but both reach the panel. Moving between btn and the panel gives no click in either direction,
// even though the panel contains btn.
TEST_F(StageFixture, ClickOnlyWhenPressAndReleaseLandOnTheSameNode) {
    struct Case {
        Point press;
        Point release;
        std::vector<std::string> clicks;
    };
    std::vector<Case> cases{
        {{115, 115}, {120, 118}, {"panel.btn:click:btn", "panel:click:btn"}},
        {{115, 115}, {280, 190}, {}},
        {{280, 190}, {115, 115}, {}},
        {{280, 190}, {105, 105}, {"panel:click:panel"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // record adds new listeners each round. Without this clearing, the panel click of the
        // fourth case would be logged four times.
        stage.root().removeAllListeners();
        part("panel").removeAllListeners();
        part("panel.btn").removeAllListeners();
        record({"panel.btn", "panel"});
        stage.pointerDown(c.press.x, c.press.y);
        stage.pointerUp(c.release.x, c.release.y);
        std::vector<std::string> clicks;
        for (const auto& entry : log) {
            if (entry.find(":click:") != std::string::npos) {
                clicks.push_back(entry);
            }
        }
        EXPECT_EQ(clicks, c.clicks) << c.press.x << "," << c.press.y;
    }
}

TEST_F(StageFixture, ReleaseAnywhereReachesTheRoot) {
    int releases = 0;
    stage.root().onRelease([&](Event&) { ++releases; });
    stage.pointerDown(115, 115);
    // No child lies at this point, so the release goes to the root itself although the press was
    // on btn.
    stage.pointerUp(1000, 590);
    EXPECT_EQ(releases, 1);
}

TEST_F(StageFixture, DisabledNodeSkipsItsHandlersButPassesTheBubbleOn) {
    record({"panel.btn", "panel"});
    part("panel.btn").setEnabled(false);
    stage.pointerDown(115, 115);
    // The target is still the disabled btn: it loses its own handlers, not its place in hit
    // testing.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down:btn"}));
}

TEST_F(StageFixture, KeyedHandlerIsAttachedAtMostOnce) {
    int presses = 0;
    auto handler = [&](Event&) { ++presses; };
    ListenerId first = part("panel.btn").onPress(handler, "onBet");
    // A second handler under the same key is not added; the caller gets the id of the one already
    // there. The key alone is also enough to remove it later.
    EXPECT_EQ(part("panel.btn").onPress(handler, "onBet"), first);
    stage.pointerDown(115, 115);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(part("panel.btn").removeListener(EventKind::PointerDown, "onBet"));
    stage.pointerDown(115, 115);
    EXPECT_EQ(presses, 1);
}

TEST_F(StageFixture, HandlerMayDestroyTheTreeItIsCalledFrom) {
    // The reference turns false once its node is destroyed, so the test can ask after the panel
    // without touching the node.
    NodeRef panel = part("panel").ref();
    bool rootHeard = false;
    // Destroys btn's container while btn's own handler is running. The bubble must still reach the
    // root, without going through the nodes that are gone.
    part("panel.btn").onPress([this](Event&) { stage.root().destroyChild(part("panel")); });
    stage.root().onPress([&](Event&) { rootHeard = true; });
    stage.pointerDown(115, 115);
    EXPECT_TRUE(rootHeard);
    EXPECT_FALSE(panel);
    EXPECT_EQ(stage.root().find("panel"), nullptr);
    // The node that was pressed no longer exists, and the release has to cope with that.
    stage.pointerUp(115, 115);
}

TEST_F(StageFixture, HandlerMayRemoveItselfAndOthersWhileCalled) {
    Node& btn = part("panel.btn");
    int first = 0;
    int second = 0;
    ListenerId secondId = 0;
    // Both ids are captured by reference because they are assigned only after this handler is
    // made; they are set by the time of the first press.
    ListenerId firstId = btn.onPress([&](Event&) {
        ++first;
        btn.removeListener(firstId);
        btn.removeListener(secondId);
    });
    secondId = btn.onPress([&](Event&) { ++second; });
    stage.pointerDown(115, 115);
    stage.pointerDown(115, 115);
    EXPECT_EQ(first, 1);
    // Zero, not one: second was attached when the first press began, but a handler removed during
    // a dispatch is skipped in that same dispatch.
    EXPECT_EQ(second, 0);
}

// The box covers 700 to 800 by 300 to 350, and the row's face 700 to 1000 by 340 to 370. (710,310)
// hits the box where it has no picture, (710,345) hits the row, and (850,345) lies on the face but
// outside the box, so it falls through to the root.
TEST_F(StageFixture, AClippingNodeTakesPressesInItsWholeBoxAndNoneOutside) {
    Node& area = addClip(stage.root(), "area", 700, 300);
    area.setSize(100, 50);
    area.setClips(true);
    addPicture(addClip(area, "row", 0, 40), "face", 0, 0, 300, 30);
    EXPECT_EQ(stage.hitTarget(710, 310)->name(), "area");
    EXPECT_EQ(stage.hitTarget(710, 345)->name(), "row");
    EXPECT_EQ(stage.hitTarget(850, 345)->name(), "root");
}

TEST_F(StageFixture, CancelledClickRaisesNoClick) {
    record({"panel.btn"});
    stage.pointerDown(115, 115);
    // Drops only the click: the release is still delivered, so "up" is logged.
    stage.cancelClick();
    stage.pointerUp(115, 115);
    EXPECT_EQ(log, (std::vector<std::string>{"panel.btn:down:btn", "panel.btn:up:btn"}));
}

TEST_F(StageFixture, EnterFrameHandlersRunEachFrameUntilRemoved) {
    int frames = 0;
    ListenerId id = stage.addEnterFrameListener([&] { ++frames; }, "drag");
    // The key is taken, so nothing is added: two frames count 2, where two listeners would count
    // 4. Removing the first id therefore leaves no listener at all.
    stage.addEnterFrameListener([&] { ++frames; }, "drag");
    stage.dispatchEnterFrame();
    stage.dispatchEnterFrame();
    stage.removeEnterFrameListener(id);
    stage.dispatchEnterFrame();
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(stage.hasEnterFrameListeners());
}

struct FitCase {
    int windowW;
    int windowH;
    Point pixel;
    Point stagePoint;
};

class ExactFit : public testing::TestWithParam<FitCase> {};

TEST_P(ExactFit, StretchesXAndYIndependently) {
    const FitCase& c = GetParam();
    Stage stage;
    stage.setWindowSize(c.windowW, c.windowH);
    Point p = stage.windowToStage(c.pixel.x, c.pixel.y);
    EXPECT_DOUBLE_EQ(p.x, c.stagePoint.x);
    EXPECT_DOUBLE_EQ(p.y, c.stagePoint.y);
}

// Each axis is scaled on its own to a stage of 1024 by 600. In a 512 by 1200 window, x 256 doubles
// to 512 while y 600 halves to 300.
INSTANTIATE_TEST_SUITE_P(Windows, ExactFit,
                         testing::Values(FitCase{1024, 600, {10, 20}, {10, 20}},
                                         FitCase{2048, 600, {1024, 300}, {512, 300}},
                                         FitCase{512, 1200, {256, 600}, {512, 300}},
                                         FitCase{1280, 800, {1280, 800}, {1024, 600}}));

class FakeTextInput : public TextInputHost {
  public:
    void startTextInput() override { calls.push_back("start"); }
    void stopTextInput() override { calls.push_back("stop"); }
    bool showsScreenKeyboard() const override { return screenKeyboard; }
    bool reportsScreenKeyboard() const override { return reports; }
    std::vector<std::string> calls;
    bool screenKeyboard = true;
    // When false, gaining or losing the focus is itself taken as the keyboard going up or down.
    // When true, the stage waits for setScreenKeyboardShown.
    bool reports = false;
};

class FocusFixture : public StageFixture {
  protected:
    // The base fixture has built the whole tree by now, so the field can be looked up here. The
    // listeners keep only the kinds, in order, as the order of focus and keyboard notices is part
    // of what is checked.
    FocusFixture() : field(stage.root().getAs<TextField>("field")) {
        stage.setTextInputHost(&host);
        for (EventKind kind :
             {EventKind::FocusIn, EventKind::FocusOut, EventKind::Change,
              EventKind::SoftKeyboardActivate, EventKind::SoftKeyboardDeactivate}) {
            field.addListener(kind, [this, kind](Event&) { kinds.push_back(kind); });
        }
    }
    TextField& field;
    FakeTextInput host;
    std::vector<EventKind> kinds;
};

TEST_F(FocusFixture, PressOnAnInputFieldFocusesItAndStartsTextEntry) {
    stage.pointerDown(450, 410);
    EXPECT_EQ(stage.focus(), &field);
    EXPECT_TRUE(field.focused());
    EXPECT_EQ(kinds, (std::vector{EventKind::FocusIn, EventKind::SoftKeyboardActivate}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start"}));
}

TEST_F(FocusFixture, WithoutAnOnScreenKeyboardFocusRaisesNoSoftKeyboardNotices) {
    host.screenKeyboard = false;
    stage.pointerDown(450, 410);
    stage.pointerDown(115, 115);
    EXPECT_EQ(kinds, (std::vector{EventKind::FocusIn, EventKind::FocusOut}));
    // Text entry still starts and stops with the focus; only the keyboard notices are left out.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start", "stop"}));
}

// A browser knows the keyboard is up only when the page's visible part shrinks: the lift waits
// for that, follows the focus while the keyboard stays, and goes when the keyboard does.
TEST_F(FocusFixture, AReportedKeyboardLiftsTheFieldOnlyWhileItIsReallyUp) {
    host.reports = true;
    stage.pointerDown(450, 410);
    EXPECT_EQ(kinds, (std::vector{EventKind::FocusIn}));
    stage.setScreenKeyboardShown(true);
    // Repeating a state that already holds raises no second notice.
    stage.setScreenKeyboardShown(true);
    EXPECT_EQ(kinds, (std::vector{EventKind::FocusIn, EventKind::SoftKeyboardActivate}));
    kinds.clear();
    stage.setScreenKeyboardShown(false);
    EXPECT_EQ(kinds, (std::vector{EventKind::SoftKeyboardDeactivate}));
    // Brings the keyboard up again while the field keeps the focus, so that the press elsewhere
    // has one to take down.
    stage.setScreenKeyboardShown(true);
    kinds.clear();
    stage.pointerDown(115, 115);
    EXPECT_EQ(kinds, (std::vector{EventKind::SoftKeyboardDeactivate, EventKind::FocusOut}));
}

TEST_F(FocusFixture, PressElsewhereTakesTheFocusAway) {
    stage.pointerDown(450, 410);
    kinds.clear();
    stage.pointerDown(115, 115);
    EXPECT_EQ(stage.focus(), nullptr);
    // The keyboard notice comes before FocusOut, while the field is still the one being left.
    EXPECT_EQ(kinds, (std::vector{EventKind::SoftKeyboardDeactivate, EventKind::FocusOut}));
    EXPECT_EQ(host.calls.back(), "stop");
}

TEST_F(FocusFixture, TypingGoesToTheFocusedFieldAndRaisesChange) {
    field.setRestrict("a-z");
    // Nothing has the focus yet, so this text goes nowhere.
    stage.textInput("ab");
    EXPECT_EQ(field.text(), "");
    stage.setFocus(&field);
    kinds.clear();
    // B and 1 are outside a-z and fall away, leaving "ac", and the backspace leaves "a". Each call
    // raises a single Change, however many characters it adds.
    stage.textInput("aB1c");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(field.text(), "a");
    EXPECT_EQ(kinds, (std::vector{EventKind::Change, EventKind::Change}));
    // Text set by the program raises no Change, so the count stays at two.
    field.setText("quiet");
    EXPECT_EQ(kinds.size(), 2u);
}

TEST_F(FocusFixture, KeyHandlersHearKeysAlsoWhileAFieldHasTheFocus) {
    std::vector<Key> keys;
    stage.addKeyListener([&](Key key) { keys.push_back(key); }, "enter");
    stage.addKeyListener([&](Key key) { keys.push_back(key); }, "enter");
    stage.setFocus(&field);
    stage.keyDown(Key::Enter);
    EXPECT_EQ(keys, std::vector{Key::Enter});
}

TEST_F(FocusFixture, FocusOfAFieldThatIsGoneIsDropped) {
    stage.setFocus(&field);
    stage.root().destroyChild(field);
    EXPECT_EQ(stage.focus(), nullptr);
    // Nothing is expected here beyond the call returning: typing after the focused field is gone
    // must not reach it.
    stage.textInput("x");
}

TEST_F(FocusFixture, PasswordFieldShowsOneStarPerCharacter) {
    // The ä takes two bytes in UTF-8, so this is five bytes but four characters, and four stars.
    field.setText("p\xC3\xA4ss");
    field.setPassword(true);
    EXPECT_EQ(field.displayText(), "****");
    field.setPassword(false);
    EXPECT_EQ(field.displayText(), "p\xC3\xA4ss");
}

}  // namespace
}  // namespace roulette
