#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/SoftwareCanvas.h"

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

TEST_F(MagnifierTest, EveryDragStepRedrawsTheBoxAndALandingHidesIt) {
    press(kFreeFelt);
    moveTo({400, 420});
    const Image* first = part("magBox.magPic").image().get();
    moveTo({402, 420});
    EXPECT_NE(part("magBox.magPic").image().get(), first);
    release();
    EXPECT_FALSE(part("magBox").visible());
}

}  // namespace
}  // namespace roulette
