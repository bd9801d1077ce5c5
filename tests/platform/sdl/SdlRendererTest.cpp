/*
 * Small scenes are drawn by a software renderer into memory, and single pixels are checked against
 * colours worked out from the layout. A stage goes through capture and an image through read; both
 * return a flat row-by-row list and store its width, which rgbAt needs to find a point. The tests
 * on the board compare drawing a whole enlarged image and copying from it with drawing just the
 * wanted rectangle.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// Colours are plain 0xRRGGBB without alpha, to match what rgbAt returns.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The parent takes ownership and the reference stays usable, so a caller can chain setVisible,
// setAlpha or setLooks onto the result. The rectangle is in the parent's coordinates.
Node& addShape(Node& parent, const std::string& name, Rect r, std::uint32_t rgb) {
    auto node = std::make_unique<Node>(name, NodeKind::Picture);
    node->setPosition(r.x, r.y);
    node->setSize(r.w, r.h);
    node->setFill(rgb);
    return parent.addChild(std::move(node));
}

// A software renderer on a plain surface: no window needed.
class RenderFixture : public testing::Test {
  protected:
    RenderFixture() {
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, artDir.path().string());
    }
    ~RenderFixture() override {
        // The wrapper goes first because it works on sdl and its textures belong to it. The
        // surface is freed after the renderer that draws on it.
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }

    void writeSvg(const std::string& name, const std::string& fill) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded at once.
        std::ofstream(artDir.path() / name)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
               "<rect width='10' height='10' fill='"
            << fill << "'/></svg>";
    }

    // Returns w * h pixels. If no surface comes back, the failure is recorded and the pixels stay
    // zero, so the caller's checks fail without a crash.
    std::vector<std::uint32_t> capture(const Stage& stage, int w, int h) {
        SDL_Surface* shot = renderer->captureStage(stage, w, h);
        EXPECT_NE(shot, nullptr);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        for (int row = 0; shot != nullptr && row < h; ++row) {
            // Rows are copied one at a time because pitch is the length of a row in bytes and may
            // be more than w * 4.
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(shot->pixels) +
                                                          row * shot->pitch);
            std::copy_n(line, w, pixels.data() + static_cast<std::size_t>(row) * w);
        }
        SDL_FreeSurface(shot);
        width = w;
        return pixels;
    }

    std::vector<std::uint32_t> read(const Image& image) {
        std::vector<std::uint32_t> pixels;
        EXPECT_TRUE(renderer->readPixels(image, pixels));
        width = image.width();
        return pixels;
    }

    // The mask drops the alpha byte. Pass only pixels from the latest capture or read: width
    // belongs to that one, and an older list of another width would be indexed wrongly.
    std::uint32_t rgbAt(const std::vector<std::uint32_t>& pixels, int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
    }

    TempDir artDir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    int width = 0;
};

TEST_F(RenderFixture, DrawsPlacementScaleRotationAndOpacityStretchedToTheOutput) {
    Stage stage(100, 50);
    addShape(stage.root(), "back", {0, 0, 100, 50}, kWhite);
    addShape(stage.root(), "red", {10, 10, 20, 10}, kRed);
    Node& turned = stage.root().addChild(std::make_unique<Node>("turned"));
    turned.setPosition(60, 10);
    // A quarter turn about 60,10 sends the 20 x 10 bar to x 50 to 60 and y 10 to 30. Point 55,25
    // is therefore blue, and 65,12, which the unturned bar would cover, stays white.
    turned.setRotation(90);
    addShape(turned, "blue", {0, 0, 20, 10}, kBlue);
    addShape(stage.root(), "hidden", {0, 30, 100, 20}, kRed).setVisible(false);
    addShape(stage.root(), "over", {70, 30, 10, 10}, kBlue).setAlpha(2);
    addShape(stage.root(), "faint", {85, 30, 10, 10}, 0x000000).setAlpha(0.5);

    // Exact fit: x doubled, y tripled.
    auto pixels = capture(stage, 200, 150);
    EXPECT_EQ(rgbAt(pixels, 2 * 15, 3 * 15), kRed);
    EXPECT_EQ(rgbAt(pixels, 2 * 35, 3 * 15), kWhite);
    EXPECT_EQ(rgbAt(pixels, 2 * 55, 3 * 25), kBlue);  // the turned bar hangs down-left
    EXPECT_EQ(rgbAt(pixels, 2 * 65, 3 * 12), kWhite);
    EXPECT_EQ(rgbAt(pixels, 2 * 20, 3 * 40), kWhite);  // hidden
    EXPECT_EQ(rgbAt(pixels, 2 * 75, 3 * 35), kBlue);   // alpha above 1 draws opaque
    std::uint32_t faint = rgbAt(pixels, 2 * 90, 3 * 35);
    // Black at half opacity over white gives about 128. The margin of 3 allows for rounding in the
    // blend.
    EXPECT_NEAR(static_cast<int>(faint & 0xFF), 128, 3);
}

// Looks are numbered from 1, so setLook(2) picks the second file. The 20 x 20 chip is drawn at 40
// x 40 in the doubled capture. Capturing again at that size adds nothing to the cache, while the
// capture at 100 x 50 needs a 20 x 20 picture and adds exactly one.
TEST_F(RenderFixture, PicturesShowTheirCurrentLookRasterisedAtTheShownSize) {
    writeSvg("idle.svg", "#00ff00");
    writeSvg("active.svg", "#ff0000");
    Stage stage(100, 50);
    Node& chip = addShape(stage.root(), "chip", {10, 10, 20, 20}, kBlue);
    chip.setLooks({"idle.svg", "active.svg"});
    auto pixels = capture(stage, 200, 100);
    EXPECT_EQ(rgbAt(pixels, 40, 40), 0x00FF00u);
    chip.setLook(2);
    pixels = capture(stage, 200, 100);
    EXPECT_EQ(rgbAt(pixels, 40, 40), kRed);
    std::size_t cached = renderer->cachedPictures();
    capture(stage, 200, 100);
    EXPECT_EQ(renderer->cachedPictures(), cached);
    capture(stage, 100, 50);
    EXPECT_EQ(renderer->cachedPictures(), cached + 1);
}

TEST_F(RenderFixture, AClippingNodeShowsItsChildrenOnlyInsideItsBox) {
    Stage stage(100, 50);
    addShape(stage.root(), "back", {0, 0, 100, 50}, kWhite);
    Node& area = stage.root().addChild(std::make_unique<Node>("area"));
    area.setPosition(10, 10);
    area.setSize(30, 20);
    area.setClips(true);
    // The row spans stage x 5 to 85 and the box x 10 to 40. Points 7 and 45 lie on the row but
    // outside the box, so the white there comes from clipping.
    addShape(area, "row", {-5, 5, 80, 10}, kRed);
    auto pixels = capture(stage, 100, 50);
    EXPECT_EQ(rgbAt(pixels, 12, 17), kRed);
    EXPECT_EQ(rgbAt(pixels, 7, 17), kWhite);
    EXPECT_EQ(rgbAt(pixels, 45, 17), kWhite);
}

TEST_F(RenderFixture, MissingPictureFallsBackToTheFillColour) {
    Stage stage(100, 50);
    addShape(stage.root(), "chip", {0, 0, 50, 50}, kBlue).setLooks({"nowhere.svg"});
    auto pixels = capture(stage, 100, 50);
    EXPECT_EQ(rgbAt(pixels, 10, 10), kBlue);
}

TEST_F(RenderFixture, TextIsDrawnInItsColourInsideItsBox) {
    Stage stage(100, 50);
    auto field = std::make_unique<TextField>("msg_txt");
    field->setSize(100, 50);
    TextStyle style;
    style.size = 40;
    style.bold = true;
    style.color = kRed;
    style.background = kWhite;
    field->setStyle(style);
    field->setText("WW");
    stage.root().addChild(std::move(field));
    auto pixels = capture(stage, 100, 50);
    int red = 0;
    for (std::uint32_t p : pixels) {
        // Only pure red counts. Smoothed letter edges blend with the white background and are left
        // out, so the test asks for a minimum and not an exact number.
        red += (p & 0xFFFFFF) == kRed;
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(rgbAt(pixels, 99, 49), kWhite);
}

// Two 20 x 20 squares side by side, so at 1.5 the board fills a 60 x 30 image exactly, with the
// change from red to blue at x 30.
class MagnifierFixture : public RenderFixture {
  protected:
    MagnifierFixture() {
        board.setPosition(300, 200);  // the board's own placement does not count
        addShape(board, "left", {0, 0, 20, 20}, kRed);
        addShape(board, "right", {20, 0, 20, 20}, kBlue);
    }
    Node board{"betBoard"};
};

TEST_F(MagnifierFixture, RenderToImageDrawsTheSubtreeAtOneAndAHalf) {
    auto image = renderer->renderToImage(board, 1.5, 60, 30);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 60);
    auto pixels = read(*image);
    EXPECT_EQ(rgbAt(pixels, 28, 10), kRed);
    EXPECT_EQ(rgbAt(pixels, 31, 10), kBlue);
    EXPECT_EQ(rgbAt(pixels, 59, 29), kBlue);
}

TEST_F(MagnifierFixture, CopyOfARectangleShowsWhiteOutsideTheImage) {
    auto image = renderer->renderToImage(board, 1.5, 60, 30);
    // The copy starts 10 left of the image and 20 down, so copy point 15,5 is image point 5,25.
    // Copy point 15,15 would be image row 35, past the height of 30, and gets the white.
    auto copy = renderer->copyRect(*image, {-10, 20, 30, 20}, kWhite);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width(), 30);
    EXPECT_EQ(copy->height(), 20);
    auto pixels = read(*copy);
    EXPECT_EQ(rgbAt(pixels, 5, 5), kWhite);    // left of the image
    EXPECT_EQ(rgbAt(pixels, 15, 5), kRed);     // image x 5
    EXPECT_EQ(rgbAt(pixels, 15, 15), kWhite);  // below the image
}

// Copying from the full image gives the expected pixels for each rectangle. The first two are both
// 40 x 20, so the second must come back in the very image made for the first. The last has another
// size, and there only the pixels are compared.
TEST_F(MagnifierFixture, RenderRectGivesTheSamePixelsAsRenderingThenCopying) {
    auto full = renderer->renderToImage(board, 1.5, 60, 30);
    std::shared_ptr<Image> reused;
    for (Rect rect : {Rect{-10, -5, 40, 20}, Rect{25, 10, 40, 20}, Rect{0, 0, 60, 30}}) {
        auto expected = read(*renderer->copyRect(*full, rect, kWhite));
        auto fast = renderer->renderRect(board, 1.5, 60, 30, rect, kWhite, reused);
        ASSERT_NE(fast, nullptr);
        EXPECT_EQ(read(*fast), expected) << rect.x << "," << rect.y;
        if (rect.w == 40) {
            EXPECT_TRUE(!reused || reused == fast);
            reused = fast;
        }
    }
}

TEST_F(MagnifierFixture, APictureNodeShowsAnImage) {
    Stage stage(100, 50);
    addShape(stage.root(), "back", {0, 0, 100, 50}, kWhite);
    // With a size of 0 the box takes the image's own 30 x 20. The rectangle starts at x 20, so its
    // first 10 columns are red and the other 20 blue: the box is red for stage x 10 to 20, blue up
    // to 40, and 45 is already past it.
    Node& box = addShape(stage.root(), "magBox", {10, 10, 0, 0}, kWhite);
    box.setImage(renderer->renderRect(board, 1.5, 60, 30, {20, 0, 30, 20}, kWhite));
    auto pixels = capture(stage, 100, 50);
    EXPECT_EQ(rgbAt(pixels, 15, 15), kRed);
    EXPECT_EQ(rgbAt(pixels, 35, 15), kBlue);
    EXPECT_EQ(rgbAt(pixels, 45, 15), kWhite);
}

}  // namespace
}  // namespace roulette
