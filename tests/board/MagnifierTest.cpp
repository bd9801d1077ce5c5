#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "board/BoardFixture.h"
#include "board/SoftwareCanvas.h"
#include "harness/PixelDiff.h"

namespace roulette {
namespace {

class MagnifierTest : public BoardFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_.ok());
        makeBoard(&canvas_.renderer());
    }

    const Image& lens() { return *part("magBox.magPic").image(); }
    std::shared_ptr<Image> wholeBoard() {
        return canvas_.renderer().renderToImage(boardPart(), 1.5, 1536, 900);
    }

    // The box as the magnifier first drew it: the whole board enlarged, the box cut out.
    std::shared_ptr<Image> freshLens(Point pointer) {
        const double w = part("magBox").width();
        const double h = part("magBox").height();
        return canvas_.renderer().copyRect(
            *wholeBoard(), {(pointer.x - w / 3) * 1.5, (pointer.y - h / 3) * 1.5, w, h},
            BetBoard::kMagOutsideRgb);
    }
    std::vector<std::uint32_t> pixels(const Image& image) {
        std::vector<std::uint32_t> argb;
        EXPECT_TRUE(canvas_.renderer().readPixels(image, argb));
        return argb;
    }

    SoftwareCanvas canvas_{1024, 600};
};

TEST_F(MagnifierTest, TheBoxShowsThePointUnderThePointerAtItsCentreEnlarged) {
    const Point pointer{400, 420};
    press(kFreeFelt);
    moveTo(pointer);
    moveTo(pointer);  // drawn again with the highlights the first step lit
    ASSERT_TRUE(part("magBox").visible());
    ASSERT_NE(part("magBox.magPic").image(), nullptr);
    ASSERT_EQ(lens().width(), 196);
    ASSERT_EQ(lens().height(), 130);
    std::shared_ptr<Image> whole = wholeBoard();
    const int cx = static_cast<int>(pointer.x * 1.5);
    const int cy = static_cast<int>(pointer.y * 1.5);
    for (auto [dx, dy] : {std::pair{0, 0}, {40, 0}, {-60, 20}, {90, -60}, {-98, 64}}) {
        EXPECT_EQ(canvas_.pixel(lens(), 98 + dx, 65 + dy), canvas_.pixel(*whole, cx + dx, cy + dy))
            << dx << "," << dy;
    }
}

TEST_F(MagnifierTest, WhatLiesOutsideTheBoardShowsWhite) {
    press(kFreeFelt);
    moveTo({50, 300});
    EXPECT_EQ(canvas_.pixel(lens(), 0, 65), 0xFFFFFFFFu);
    EXPECT_NE(canvas_.pixel(lens(), 195, 65), 0xFFFFFFFFu);
}

// Each step against the box as a whole board enlarged afresh gives it, after chips were
// placed, a drag over tiles that light up, back over the path, still, and out to the edge.
TEST_F(MagnifierTest, EveryDragStepShowsWhatAFreshDrawingOfTheBoardWouldInTheSameImage) {
    place(5, "pt17");
    place(50, "red");
    press(kFreeFelt);
    const std::vector<Point> steps = {
        {400, 420}, {402, 420}, {402, 420}, pointerFor(tile("pt17").anchor()),
        {300, 380}, {300, 380}, {402, 420}, pointerFor(tile("red").anchor()),
        {60, 300},  {30, 200}};
    moveTo(steps.front());
    const Image* lensImage = part("magBox.magPic").image().get();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        moveTo(steps[i]);
        moveTo(steps[i]);  // with the numbers the first lit
        ASSERT_EQ(part("magBox.magPic").image().get(), lensImage) << "step " << i;
        PixelDiff diff = PixelDiff::of(pixels(lens()), pixels(*freshLens(steps[i])), 196);
        EXPECT_EQ(diff.count, 0u) << "step " << i << ": " << diff;
    }
    release();
    EXPECT_FALSE(part("magBox").visible());
}

TEST_F(MagnifierTest, AStepThatChangesNothingDrawsNothing) {
    press(kFreeFelt);
    moveTo({400, 420});
    moveTo({400, 420});  // the numbers the first step lit
    stage_.damage().clear();
    moveTo({400, 420});
    EXPECT_TRUE(stage_.damage().empty());
    moveTo({404, 420});
    EXPECT_FALSE(stage_.damage().empty());
}

}  // namespace
}  // namespace roulette
