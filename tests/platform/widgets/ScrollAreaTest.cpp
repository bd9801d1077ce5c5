/*
 * Checks a scrolling area by feeding pointer, wheel and time into a stage that runs without a
 * window. Input goes to the stage, while HeadlessLoop advances a virtual clock, so glides and
 * fades take no real time and give repeatable results. Long lists are shown with a few row nodes
 * that are refilled as the content moves, and the fixture counts the fills. The later tests put
 * two areas side by side or one inside the other to see which of them takes the wheel. The last
 * builds an area from a layout file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/widgets/ScrollArea.h"
#include "support/HeadlessLoop.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

class ScrollFixture : public testing::Test {
  protected:
    ScrollFixture() {
        auto made = std::make_unique<ScrollArea>("report_scroll", stage, animator);
        made->setPosition(100, 100);
        made->setSize(300, 200);
        // The stage takes ownership, and area is a plain pointer into its tree, valid as long as
        // the node stays there.
        area = &stage.root().add(std::move(made));
    }

    void fillRows(std::size_t count) {
        // Takes the row count, the row height, a maker for empty row nodes and a filler that
        // writes row number index into a node. Counting the filler's calls shows how much work a
        // scroll causes.
        area->setRows(
            count, 40,
            [] {
                auto row = std::make_unique<TextField>("row_txt");
                row->setSize(300, 40);
                return row;
            },
            [this](Node& row, std::size_t index) {
                // The cast relies on the maker above, which creates nothing but TextField rows.
                static_cast<TextField&>(row).setText("row " + std::to_string(index));
                ++fills;
            });
    }

    // A drag from (200, fromY) to (200, toY) in steps, one frame each.
    void drag(double fromY, double toY, int steps, bool release = true) {
        stage.pointerDown(200, fromY);
        for (int i = 1; i <= steps; ++i) {
            // Time passes before each move, so the area sees a drag with a speed: drag(280, 180,
            // 10) is 10 pixels per 16 ms frame. No frame follows the release, so a glide has not
            // moved anything when this returns.
            loop.frame(16);
            stage.pointerMove(200, fromY + (toY - fromY) * i / steps);
        }
        if (release) {
            stage.pointerUp(200, toY);
        }
    }

    // The texts of the rows in view, top first.
    std::vector<std::string> shownRows() {
        std::vector<std::pair<double, std::string>> shown;
        for (const auto& child : area->content().children()) {
            auto& row = static_cast<TextField&>(*child);
            // Row positions are relative to the content, so subtracting the scroll offset gives
            // the place within the area.
            double top = row.y() - area->scrollY();
            // Rows are 40 high and the area 200, so a row with its top at -39 still shows one
            // pixel and counts, while one at -40 is gone.
            if (row.visible() && top > -40 && top < 200) {
                shown.emplace_back(top, row.text());
            }
        }
        // Nodes are reused for other rows, so the order of the children says nothing about their
        // order on screen.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> texts;
        for (auto& entry : shown) {
            texts.push_back(entry.second);
        }
        return texts;
    }

    // Members are constructed in this order, and the later ones take the earlier ones as
    // arguments, so the order must stay.
    VirtualClock clock;
    Animator animator{clock};
    Stage stage;
    HeadlessLoop loop{clock, animator, stage};
    ScrollArea* area;
    int fills = 0;
};

TEST_F(ScrollFixture, TenThousandRowsCostOnlyTheRowsInView) {
    fillRows(10000);
    // Five rows of 40 fill the height of 200; a sixth is needed when the top and bottom rows are
    // both cut.
    EXPECT_EQ(area->rowNodeCount(), 6u);
    EXPECT_DOUBLE_EQ(area->maxScroll(), 10000 * 40 - 200);
    // Offset 200010 puts row 5000 at -10 and row 5005 at 190, so six rows are partly or fully in
    // view.
    area->scrollTo(40 * 5000 + 10);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 5000", "row 5001", "row 5002", "row 5003",
                                                     "row 5004", "row 5005"}));
    int before = fills;
    area->scrollTo(40 * 5001 + 10);
    // One row further, row 5006 takes over the node of row 5000; the other five keep their text
    // and are not filled again.
    EXPECT_EQ(fills - before, 1);
}

TEST_F(ScrollFixture, DragMovesTheContentWithThePointerAndStopsAtTheEnds) {
    fillRows(100);
    // The pointer goes up by 100, so the content follows by the same distance and its y becomes
    // -100.
    drag(280, 180, 10);
    EXPECT_DOUBLE_EQ(area->scrollY(), 100);
    EXPECT_DOUBLE_EQ(area->content().y(), -100);
    // Going down by 170 would overshoot the top by 70, and the offset stops at 0.
    drag(120, 290, 10);
    EXPECT_DOUBLE_EQ(area->scrollY(), 0);
}

TEST_F(ScrollFixture, ADragCancelsTheClickOfAPartUnderThePress) {
    fillRows(100);
    int clicks = 0;
    // The area starts at y 100, so the second row covers 140 to 180 and contains the press at 150.
    area->content().childAt(1).onClick([&](Event&) { ++clicks; });
    stage.pointerDown(200, 150);
    stage.pointerUp(200, 150);
    EXPECT_EQ(clicks, 1);
    // Drags 30 pixels and keeps the pointer down. Going back to the starting point afterwards must
    // not turn the gesture into a click again.
    drag(150, 120, 3, false);
    stage.pointerUp(200, 150);  // back over the same row
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollFixture, AQuickReleaseGlidesOnAndComesToRest) {
    fillRows(1000);
    // Moves 25 pixels in each of four frames, fast enough for the content to keep moving after the
    // release.
    drag(290, 190, 4);
    double released = area->scrollY();
    EXPECT_TRUE(area->gliding());
    loop.run(200);
    EXPECT_GT(area->scrollY(), released);
    loop.run(10000);
    EXPECT_FALSE(area->gliding());
    double rested = area->scrollY();
    loop.run(1000);
    // Another second brings no change at all, so the glide has really ended and is not just slow.
    EXPECT_DOUBLE_EQ(area->scrollY(), rested);
}

TEST_F(ScrollFixture, ThumbShowsWhileDraggingAndFadesAtRest) {
    // 25 rows make 1000 pixels of content, so the area can scroll and has a thumb, but at rest it
    // is fully transparent.
    fillRows(25);
    EXPECT_TRUE(area->thumb().visible());
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 0);
    stage.pointerDown(200, 250);
    loop.frame(16);
    stage.pointerMove(200, 240);
    // The long pause before a move of one pixel brings the speed close to zero, so the release
    // below starts no glide.
    loop.frame(500);
    stage.pointerMove(200, 239);
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 1);
    // The thumb takes the same share of the area as the visible part does of the content: 200 *
    // 200 / 1000 = 40.
    EXPECT_DOUBLE_EQ(area->thumb().height(), 200.0 * 200 / 1000);
    loop.frame(500);
    stage.pointerUp(200, 239);
    EXPECT_FALSE(area->gliding());
    // The fade waits for a while after the release: at 300 ms the thumb is still opaque, 2000 ms
    // later it is gone.
    loop.run(300);
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 1);
    loop.run(2000);
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 0);
}

TEST_F(ScrollFixture, ShortContentDoesNotScrollAndHasNoThumb) {
    // Three rows are 120 high, less than the 200 of the area.
    fillRows(3);
    drag(280, 100, 10);
    EXPECT_DOUBLE_EQ(area->scrollY(), 0);
    EXPECT_FALSE(area->thumb().visible());
}

// Beside the fixture's area (100,100 300x200), a second one at (500,100) of the same size.
class TwoAreas : public ScrollFixture {
  protected:
    TwoAreas() {
        auto made = std::make_unique<ScrollArea>("history_scroll", stage, animator);
        made->setPosition(500, 100);
        made->setSize(300, 200);
        other = &stage.root().add(std::move(made));
        // Rows without size or text are enough here, because the tests look only at this area's
        // offset and glide.
        other->setRows(
            100, 40, [] { return std::make_unique<TextField>("row_txt"); },
            [](Node&, std::size_t) {});
        fillRows(100);
    }
    // Ten seconds of virtual time, ample for a glide to stop and the thumb to fade.
    void settleGlide() { loop.run(10000); }

    ScrollArea* other;
};

TEST_F(TwoAreas, AWheelNotchGlidesTheAreaUnderThePointerAboutAStepAndOnlyThatOne) {
    // The first two arguments are the pointer position, which picks the area; a positive third one
    // scrolls towards the end.
    stage.wheel(200, 200, 1);
    EXPECT_TRUE(area->gliding());
    EXPECT_FALSE(other->gliding());
    loop.frame(16);
    EXPECT_GT(area->scrollY(), 0);
    EXPECT_LT(area->scrollY(), ScrollArea::kWheelStep / 2);  // not a jump: it glides
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 1);
    settleGlide();
    EXPECT_FALSE(area->gliding());
    // A glide comes to rest near its target, not exactly on it, hence the tolerance of a tenth of
    // a step.
    EXPECT_NEAR(area->scrollY(), ScrollArea::kWheelStep, ScrollArea::kWheelStep * 0.1);
    EXPECT_DOUBLE_EQ(area->thumb().alpha(), 0);
    EXPECT_DOUBLE_EQ(other->scrollY(), 0);
    stage.wheel(600, 200, 2);
    settleGlide();
    EXPECT_NEAR(other->scrollY(), 2 * ScrollArea::kWheelStep, ScrollArea::kWheelStep * 0.2);
}

TEST_F(TwoAreas, NotchesTheSameWayAddUpAndOneTheOtherWayTurnsTheGlide) {
    for (int i = 0; i < 3; ++i) {
        stage.wheel(200, 200, 1);
        // One frame between the notches leaves the earlier glide running, so the new distance must
        // be added to what remains.
        loop.frame(16);
    }
    settleGlide();
    double three = area->scrollY();
    EXPECT_NEAR(three, 3 * ScrollArea::kWheelStep, ScrollArea::kWheelStep * 0.3);
    stage.wheel(200, 200, 1);
    loop.frame(16);
    double turnedAt = area->scrollY();
    // The glide is still going forward here; a notch the other way has to move the content back by
    // the very next frame.
    stage.wheel(200, 200, -1);
    loop.frame(16);
    EXPECT_LT(area->scrollY(), turnedAt);
    settleGlide();
    EXPECT_LT(area->scrollY(), turnedAt);
}

TEST_F(TwoAreas, TheWheelStopsAtTheEndsAndAPressStopsItsGlide) {
    // The area is at the top already, so a notch upwards has nowhere to go and leaves no glide
    // behind.
    stage.wheel(200, 200, -1);
    loop.frame(16);
    EXPECT_DOUBLE_EQ(area->scrollY(), 0);
    EXPECT_FALSE(area->gliding());
    // Ten pixels remain, far less than three notches ask for, so the glide has to end exactly at
    // the maximum.
    area->scrollTo(area->maxScroll() - 10);
    stage.wheel(200, 200, 3);
    settleGlide();
    EXPECT_DOUBLE_EQ(area->scrollY(), area->maxScroll());
    EXPECT_FALSE(area->gliding());
    stage.wheel(200, 200, -5);
    loop.frame(16);
    // Putting the pointer down stops a running glide at once, and the offset then holds while it
    // stays down.
    stage.pointerDown(200, 200);
    double pressedAt = area->scrollY();
    EXPECT_FALSE(area->gliding());
    loop.run(500);
    EXPECT_DOUBLE_EQ(area->scrollY(), pressedAt);
    stage.pointerUp(200, 200);
}

TEST_F(ScrollFixture, AnAreaWithNothingToScrollLeavesTheWheelToTheAreaAroundIt) {
    // Gives the outer area 1000 pixels of content, so it has something to scroll.
    auto tall = std::make_unique<TextField>("tall_txt");
    tall->setSize(300, 1000);
    area->content().addChild(std::move(tall));
    auto inner = std::make_unique<ScrollArea>("inner_scroll", stage, animator);
    inner->setSize(300, 100);
    ScrollArea& short_ = area->content().add(std::move(inner));
    // Two rows of 40 fit into the inner height of 100. The wheel at (200, 150) is over this area,
    // which cannot scroll and so passes the event outwards.
    short_.setRows(
        2, 40, [] { return std::make_unique<TextField>("row_txt"); }, [](Node&, std::size_t) {});
    area->scrollTo(0);
    stage.wheel(200, 150, 1);
    EXPECT_TRUE(area->gliding());
    EXPECT_FALSE(short_.gliding());
}

TEST(ScrollAreaLayout, TheScrollTypeHoldsTheLaidOutChildrenAndClipsThem) {
    TempDir dir;
    std::ofstream(dir.path() / "page.json") << R"({"name": "page", "children": [
        {"name": "scroll_mc", "type": "scroll", "w": 300, "h": 200, "children": [
          {"name": "htpcontainer_mc", "w": 300, "h": 900, "color": "FFFFFF"}]}]})";
    VirtualClock clock;
    Animator animator{clock};
    Stage stage;
    LayoutLoader layouts(dir.path().string());
    // The type has to be known before load(), which creates the node called "scroll_mc" through
    // this factory.
    layouts.registerType("scroll", ScrollArea::layoutFactory(stage, animator));
    Node& page = stage.root().addChild(layouts.load("page"));
    auto& area = page.getAs<ScrollArea>("scroll_mc");
    EXPECT_TRUE(area.clips());
    // The child in the layout ends up in the area's content node, so it moves with the scrolling.
    EXPECT_NE(area.content().getChildByName("htpcontainer_mc"), nullptr);
    // The child is 900 high and the area 200, which leaves 700.
    EXPECT_DOUBLE_EQ(area.maxScroll(), 700);
}

}  // namespace
}  // namespace roulette
