/*
 * The picture and text caches are filled beyond a byte limit, and the tests check that they stay
 * under it, drop the right entry and can make a dropped one again. Load counts tell a cached
 * picture from one read again, since both look the same to the caller. One test goes through a
 * whole SdlRenderer, to show that dropping pictures in the middle of a frame does not change what
 * is drawn.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/TextCache.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// Four bytes a pixel, so a 10 x 10 picture costs 400 bytes and a limit of three is 1200.
constexpr std::size_t kTenByTen = 10 * 10 * 4;

// A software renderer on a plain surface and a folder of one-colour pictures.
class TextureCaches : public testing::Test {
  protected:
    TextureCaches() {
        SDL_Init(SDL_INIT_VIDEO);
        target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(target);
        for (const auto& [name, fill] : colours) {
            std::ofstream(art.path() / name)
                << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                   "<rect width='10' height='10' fill='#"
                << fill << "'/></svg>";
        }
    }
    // Caches and renderers made in a test are locals, so they are gone before sdl is destroyed
    // here.
    ~TextureCaches() override {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
        SDL_Quit();
    }

    // The order matters as well as the names: a later test places picture i in column i and
    // expects the colours in this order.
    const std::vector<std::pair<std::string, std::string>> colours = {
        {"a.svg", "ff0000"}, {"b.svg", "00ff00"}, {"c.svg", "0000ff"}, {"d.svg", "ffff00"}};
    TempDir art;
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
};

TEST_F(TextureCaches, PicturesStayUnderTheByteLimitDroppingTheOneUsedLongestAgo) {
    PictureCache pictures(sdl, art.path().string());
    pictures.setByteLimit(3 * kTenByTen);
    // a, b and c fill the limit. The second a is a hit that makes b the one used longest ago, so d
    // pushes b out: five requests, four loads, three pictures left.
    for (const char* name : {"a.svg", "b.svg", "c.svg", "a.svg", "d.svg"}) {
        ASSERT_NE(pictures.get(name, 10, 10), nullptr) << name;
        EXPECT_LE(pictures.bytes(), 3 * kTenByTen);
    }
    EXPECT_EQ(pictures.loads(), 4u);
    EXPECT_EQ(pictures.size(), 3u);

    for (const char* kept : {"a.svg", "c.svg", "d.svg"}) {
        pictures.get(kept, 10, 10);
    }
    EXPECT_EQ(pictures.loads(), 4u) << "a, c and d were kept";
    pictures.get("b.svg", 10, 10);
    EXPECT_EQ(pictures.loads(), 5u) << "b had gone";

    // A size is a picture of its own; one alone larger than the limit is still drawn.
    ASSERT_NE(pictures.get("a.svg", 40, 40), nullptr);
    // 40 x 40 takes 6400 bytes against a limit of 1200. The other pictures all go, but the one
    // just asked for is kept even though it is over the limit.
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.bytes(), 40u * 40 * 4);
}

TEST_F(TextureCaches, WithoutAFixedLimitPicturesKeepSomeScreensOfTheWindowSize) {
    PictureCache pictures(sdl, art.path().string());
    pictures.get("a.svg", 10, 10);
    // One screen is 1024 * 600 * 4 = 2457600 bytes, multiplied by kScreensKept. The 200 x 100
    // output alone would give only 80000 a screen.
    EXPECT_EQ(pictures.byteLimit(),
              static_cast<std::size_t>(PictureCache::kScreensKept * 1024 * 600 * 4))
        << "a 200 x 100 output is sized as the 1024 x 600 stage at least";
}

TEST_F(TextureCaches, APictureDroppedForTheLimitIsDrawnAgainTheSame) {
    SdlRenderer renderer(sdl, art.path().string());
    Stage stage(200, 100);
    for (int i = 0; i < 4; ++i) {
        auto node = std::make_unique<Node>("p" + std::to_string(i), NodeKind::Picture);
        node->setPosition(i * 50, 0);
        node->setSize(50, 100);
        node->setLooks({colours[static_cast<std::size_t>(i)].first});
        stage.root().addChild(std::move(node));
    }
    auto shoot = [&] {
        SDL_Surface* shot = renderer.captureStage(stage, 200, 100);
        std::vector<std::uint32_t> pixels;
        // Samples the middle of each 50 wide column, at x 25, 75, 125 and 175 in row 50. Pitch is
        // in bytes, so it is divided by 4 to step in pixels. A missing shot gives an empty list,
        // which cannot match.
        for (int x = 25; shot != nullptr && x < 200; x += 50) {
            pixels.push_back(static_cast<std::uint32_t*>(shot->pixels)[50 * shot->pitch / 4 + x] &
                             0xFFFFFF);
        }
        SDL_FreeSurface(shot);
        return pixels;
    };
    const std::vector<std::uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    ASSERT_EQ(shoot(), expected);

    // Room for exactly one 50 x 100 picture while the stage shows four, so pictures must be
    // dropped and loaded again within each frame.
    renderer.pictures().setByteLimit(50 * 100 * 4);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(shoot(), expected) << "frame " << frame;
        EXPECT_LE(renderer.pictures().bytes(), 50u * 100 * 4);
    }
}

TEST_F(TextureCaches, TextLinesStayUnderTheByteLimitAndComeBackTheSameSize) {
    TextCache texts(sdl);
    TextCache::Line first = texts.get("Balance 1000", 16, false, 0, TextAlign::Left);
    ASSERT_NE(first.texture, nullptr);
    // The size of a text line depends on the font, so the limit is measured from a real line and
    // not fixed in advance.
    const std::size_t lineBytes = static_cast<std::size_t>(first.width) * first.height * 4;
    texts.setByteLimit(3 * lineBytes);

    for (int row = 0; row < 20; ++row) {
        texts.get("Balance " + std::to_string(2000 + row), 16, false, 0, TextAlign::Left);
        EXPECT_LE(texts.bytes(), 3 * lineBytes);
    }
    EXPECT_LE(texts.size(), 3u);
    // Twenty other lines have passed through a cache with room for about three, so this one has to
    // be made again. Only the width and height saved in first are compared, because its texture
    // may be gone by now.
    TextCache::Line again = texts.get("Balance 1000", 16, false, 0, TextAlign::Left);
    ASSERT_NE(again.texture, nullptr);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
}

}  // namespace
}  // namespace roulette
