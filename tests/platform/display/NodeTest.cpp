/*
 * Checks the node tree by itself, without a stage: finding parts by path, choosing looks, the
 * ranges of opacity and rotation, boxes carried through scale and rotation, overlap, and who owns
 * a child. Several of these keep apart what was set and what is drawn or read back, and the tests
 * pin down both.
 */
#include <gtest/gtest.h>

#include "platform/display/Node.h"
#include "platform/display/TextField.h"

namespace roulette {
namespace {

// The size and the fill give the node a box of its own, which the tests on bounds and overlap rely
// on.
std::unique_ptr<Node> picture(const std::string& name, double w, double h) {
    auto node = std::make_unique<Node>(name, NodeKind::Picture);
    node->setSize(w, h);
    node->setFill(0xFFFFFF);
    return node;
}

class NodeLookup : public testing::Test {
  protected:
    NodeLookup() {
        Node& login = root.add(std::make_unique<Node>("login_mc"));
        login.add(std::make_unique<TextField>("uname_txt", true));
        login.add(std::make_unique<Node>("login_btn"));
    }
    Node root{"root"};
};

TEST_F(NodeLookup, FindsPartsByDottedPath) {
    EXPECT_EQ(root.find("login_mc.uname_txt")->name(), "uname_txt");
    EXPECT_EQ(&root.get("login_mc.login_btn"), root.find("login_mc.login_btn"));
    EXPECT_EQ(root.getAs<TextField>("login_mc.uname_txt").name(), "uname_txt");
}

TEST_F(NodeLookup, QuietLookupGivesNullForMissingParts) {
    // A path can fail at its last part or, as in the next line, at its first. Both give null.
    EXPECT_EQ(root.find("login_mc.pwd_txt"), nullptr);
    EXPECT_EQ(root.find("nothing.uname_txt"), nullptr);
    // The part exists here but is not a text field, and that counts as not found.
    EXPECT_EQ(root.findAs<TextField>("login_mc.login_btn"), nullptr);
}

TEST_F(NodeLookup, LoudLookupNamesThePathItCouldNotFind) {
    try {
        root.get("login_mc.pwd_txt");
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("login_mc.pwd_txt"), std::string::npos);
    }
    // The throwing lookup treats a part of the wrong type like a missing one, with the same
    // exception.
    EXPECT_THROW(root.getAs<TextField>("login_mc.login_btn"), std::out_of_range);
}

TEST(NodeLooks, SetLookClampsToTheLooksThereAre) {
    Node chip("chip");
    chip.setLooks({"idle.svg", "active.svg", "placed.svg"});
    EXPECT_EQ(*chip.lookPicture(), "idle.svg");
    chip.setLook(3);
    EXPECT_EQ(*chip.lookPicture(), "placed.svg");
    chip.setLook(7);
    // Numbers beyond the three looks stop at the last, and those below 1 at the first, so a look
    // in a filled list is always one that exists.
    EXPECT_EQ(chip.look(), 3);
    chip.setLook(0);
    EXPECT_EQ(chip.look(), 1);
}

TEST(NodeAlpha, KeepsValuesAboveOneButDrawsThemOpaque) {
    struct Case {
        double set;
        double drawn;
    };
    // The set value is kept as it is, for code that reads it back to step it further, while the
    // drawn one is held between 0 and 1.
    for (Case c : {Case{2, 1}, Case{1.46, 1}, Case{0.5, 0.5}, Case{-0.2, 0}}) {
        Node node;
        node.setAlpha(c.set);
        EXPECT_DOUBLE_EQ(node.alpha(), c.set);
        EXPECT_DOUBLE_EQ(node.drawAlpha(), c.drawn);
    }
}

TEST(NodeRotation, ReadsBackWithinPlusMinus180) {
    struct Case {
        double set;
        double read;
    };
    // Whole turns are taken off until the angle fits: 190 - 360 = -170 and -450 + 360 = -90. The
    // range leaves out its lower end, so -180 reads back as 180.
    for (Case c : {Case{720, 0}, Case{-720, 0}, Case{190, -170}, Case{180, 180}, Case{-180, 180},
                   Case{45, 45}, Case{-450, -90}}) {
        Node node;
        node.setRotation(c.set);
        EXPECT_DOUBLE_EQ(node.rotation(), c.read) << c.set;
    }
}

TEST(NodeBounds, FollowScaleAndRotationIntoStageCoordinates) {
    Node root("root");
    Node& board = root.add(std::make_unique<Node>("board"));
    board.setPosition(100, 50);
    board.setScale(2);
    Node& tile = board.add(picture("tile", 10, 20));
    tile.setPosition(5, 5);
    tile.setRotation(90);
    // Turned by 90 degrees about (5,5), the 10x20 tile spans x -15 to 5 and y 5 to 15 in the
    // board. Doubled and moved by (100,50) this becomes x 70 to 110 and y 60 to 80, so width and
    // height have changed places.
    Rect r = tile.stageBounds();
    EXPECT_NEAR(r.x, 70, 1e-9);
    EXPECT_NEAR(r.y, 60, 1e-9);
    EXPECT_NEAR(r.w, 40, 1e-9);
    EXPECT_NEAR(r.h, 20, 1e-9);
    // The way back: (75,61) less (100,50) and halved is (-12.5,5.5) in the board, or (-17.5,0.5)
    // from the tile's corner. Turning back by 90 degrees gives (0.5,17.5).
    Point p = tile.stageToLocal({75, 61});
    EXPECT_NEAR(p.x, 0.5, 1e-9);
    EXPECT_NEAR(p.y, 17.5, 1e-9);
}

TEST(NodeBounds, LeaveOutInvisibleChildren) {
    Node clip("clip");
    clip.add(picture("a", 10, 10));
    Node& far = clip.add(picture("b", 10, 10));
    far.setPosition(100, 100);
    // The box reaches from the first picture at 0 to the right edge of the second at 100 + 10.
    // With the second hidden only the first counts.
    EXPECT_DOUBLE_EQ(clip.localBounds().w, 110);
    far.setVisible(false);
    EXPECT_DOUBLE_EQ(clip.localBounds().w, 10);
}

TEST(NodeOverlap, HitTestObjectComparesStageBoxes) {
    Node root("root");
    Node& chip = root.add(picture("chip", 20, 20));
    Node& tile = root.add(picture("tile", 30, 30));
    // The chip ends at x 20 and the tile starts at 25. Moved to 10 the chip reaches 30, and the
    // two overlap by 5.
    chip.setPosition(0, 0);
    tile.setPosition(25, 0);
    EXPECT_FALSE(chip.hitTestObject(tile));
    chip.setPosition(10, 5);
    EXPECT_TRUE(chip.hitTestObject(tile));
    EXPECT_TRUE(tile.hitTestObject(chip));
}

TEST(NodeTree, ChildIndexAndRemoval) {
    Node root("root");
    Node& a = root.add(std::make_unique<Node>("a"));
    Node& b = root.add(std::make_unique<Node>("b"));
    root.setChildIndex(b, 0);
    EXPECT_EQ(&root.childAt(0), &b);
    NodeRef ref = a.ref();
    // Removing hands the child over to the caller instead of deleting it. It lives on without a
    // parent until the pointer is reset, and only then does the reference turn false.
    std::unique_ptr<Node> taken = root.removeChild(a);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(root.childCount(), 1u);
    taken.reset();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace roulette
