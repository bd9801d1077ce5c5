/*
 * Checks that redrawing only the damaged parts of a stage gives the same pixels as drawing all of
 * it, and that little is drawn when little changes. The fixture draws a small stage through
 * SdlRenderer onto a surface that keeps its pixels between draws. Its tests draw everything once,
 * clear the damage, change a node and then let SdlPresenter draw the damage. A separate test takes
 * a real window through the presenter's whole frame, including frames with nothing to show.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/PixelDiff.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// The parent takes ownership, and the returned reference is good for as long as the node stays in
// the tree. The picture is a file name in the renderer's art folder.
Node& addPicture(Node& parent, const std::string& name, Rect r, const std::string& picture) {
    auto node = std::make_unique<Node>(name, NodeKind::Picture);
    node->setPosition(r.x, r.y);
    node->setSize(r.w, r.h);
    node->setLooks({picture});
    return parent.addChild(std::move(node));
}

// A 200 x 120 stage of pictures, texts, a clip and a turned part, drawn by the software
// renderer on a surface that keeps its pixels, as the window's does.
class PartialRedraw : public testing::TestWithParam<std::pair<int, int>> {
  protected:
    // The order matters: SDL and the art files have to be ready before the renderer is used, and
    // build already draws with it to make the lens image.
    PartialRedraw() {
        SDL_Init(SDL_INIT_VIDEO);
        writeSvg("felt.svg",
                 "<rect width='40' height='40' fill='#0b6623'/>"
                 "<circle cx='20' cy='20' r='12' fill='#f0c040'/>");
        writeSvg("chip.svg", "<circle cx='20' cy='20' r='18' fill='#c0392b' stroke='#fff'/>");
        writeSvg("tile.svg", "<rect x='2' y='2' width='36' height='36' rx='5' fill='#224488'/>");
        auto [w, h] = GetParam();
        width = w;
        height = h;
        // Four bytes to a pixel with the colour in the low 24 bits, which is what rgb() reads.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<SdlRenderer>(sdl, artDir.path().string());
        build();
    }
    // Takes things down from user to used. The lens node holds an image made by the renderer, so
    // the nodes go first; left to the member destructors, they would go after SDL had quit. The
    // surface has to outlast the SDL renderer that draws on it.
    ~PartialRedraw() override {
        stage.root().destroyChildren();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }

    void writeSvg(const std::string& name, const std::string& body) {
        std::ofstream(artDir.path() / name)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>" << body
            << "</svg>";
    }

    void build() {
        addPicture(stage.root(), "felt", {0, 0, 200, 120}, "felt.svg");
        // The step of 31.5 puts every other tile at a half unit, 8, 39.5, 71 and so on, so damage
        // edges also fall between whole pixels.
        for (int i = 0; i < 6; ++i) {
            addPicture(stage.root(), "tile" + std::to_string(i), {8 + i * 31.5, 10, 29, 29},
                       "tile.svg");
        }
        auto label = std::make_unique<TextField>("label");
        label->setPosition(70, 50);
        label->setSize(40, 16);
        TextStyle style;
        style.size = 13;
        style.color = 0xFFFFFF;
        style.align = TextAlign::Center;
        label->setStyle(style);
        label->setText("25");
        stage.root().addChild(std::move(label));
        Node& window = stage.root().addChild(std::make_unique<Node>("window"));
        window.setPosition(120, 60);
        window.setSize(60, 40);
        window.setClips(true);
        Node& content = window.addChild(std::make_unique<Node>("content"));
        // The rows overhang the 60 by 40 window on both sides, from -5 to 65, and the fourth
        // starts at 42, below its bottom edge. So there is something to cut off, and scrolling
        // brings new content into view.
        for (int i = 0; i < 4; ++i) {
            addPicture(content, "row" + std::to_string(i), {-5, i * 14.0, 70, 12}, "tile.svg");
        }
        Node& turned = stage.root().addChild(std::make_unique<Node>("turned"));
        turned.setPosition(40, 90);
        addPicture(turned, "arm", {0, 0, 24, 12}, "tile.svg");
        addPicture(stage.root(), "chip", {20, 45, 22, 22}, "chip.svg");
        // An image shown at its own size in layout units, stretched with the output, as the
        // magnifier's is.
        auto lens = std::make_unique<Node>("lens", NodeKind::Picture);
        lens->setPosition(150, 5);
        lens->setSize(44, 30);
        // Draws the stage built so far at 1.5 times its size, 300 by 180, and cuts out a piece as
        // large as the lens in units. The lens is added afterwards, so it is not part of its own
        // image.
        lens->setImage(renderer->copyRect(*renderer->renderToImage(stage.root(), 1.5, 300, 180),
                                          {20, 10, 44, 30}, 0xFFFFFF));
        stage.root().addChild(std::move(lens));
    }

    Node& part(const std::string& path) { return stage.root().get(path); }

    // Copies the colours row by row, since a surface's rows may be longer than its width, and
    // drops the top byte so that alpha does not count as a difference.
    std::vector<std::uint32_t> rgb(SDL_Surface* shot) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int row = 0; row < height; ++row) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(
                static_cast<const Uint8*>(shot->pixels) + row * shot->pitch);
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<std::size_t>(row) * width + x] = line[x] & 0xFFFFFF;
            }
        }
        return pixels;
    }
    // Draws the whole stage into a surface apart from the kept one. The caller of captureStage has
    // to free what it returns.
    std::vector<std::uint32_t> fullDrawing() {
        SDL_Surface* shot = renderer->captureStage(stage, width, height);
        EXPECT_NE(shot, nullptr);
        std::vector<std::uint32_t> pixels = rgb(shot);
        SDL_FreeSurface(shot);
        return pixels;
    }
    // SDL may hold drawing commands back in a batch, so they are flushed before the surface is
    // read.
    std::vector<std::uint32_t> kept() {
        SDL_RenderFlush(sdl);
        return rgb(surface);
    }

    TempDir artDir;
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    Stage stage{200, 120};
};

// After each change in turn, the kept drawing with only the damage drawn again against the
// whole stage drawn afresh.
TEST_P(PartialRedraw, DrawingOnlyTheDamageGivesTheSamePixelsAsDrawingEverything) {
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    // The steps build on one another, because the stage is never reset: tile4 must be hidden
    // before it can be shown again, and later moves start from where earlier ones left the chip.
    const std::vector<Step> steps = {
        {"chip moved", [&] { part("chip").setPosition(60, 20); }},
        {"chip moved by a fraction of a pixel", [&] { part("chip").setX(60.35); }},
        {"chip faded", [&] { part("chip").setAlpha(0.4); }},
        {"part turned", [&] { part("turned").setRotation(30); }},
        {"label outgrows its box",
         [&] { stage.root().getAs<TextField>("label").setText("1,250,000"); }},
        {"label shrinks", [&] { stage.root().getAs<TextField>("label").setText("5"); }},
        {"label recoloured", [&] { stage.root().getAs<TextField>("label").setColor(0xFFE060); }},
        {"tile lit", [&] { part("tile2").setLooks({"chip.svg"}); }},
        {"chip over two tiles", [&] { part("chip").setPosition(45, 15); }},
        {"chip brought under the tiles", [&] { stage.root().setChildIndex(part("chip"), 1); }},
        {"clip content scrolled", [&] { part("window.content").setY(-9.5); }},
        {"tile hidden", [&] { part("tile4").setVisible(false); }},
        {"tile removed", [&] { stage.root().destroyChild(part("tile1")); }},
        {"tile added",
         [&] {
             addPicture(stage.root(), "new", {150, 90, 30, 20}, "chip.svg");
         }},
        {"part scaled", [&] { part("turned").setScale(1.7); }},
        {"tile shown again", [&] { part("tile4").setVisible(true); }},
        {"chip over part of the image", [&] { part("chip").setPosition(140, 20); }},
        {"chip moved on over the image", [&] { part("chip").setPosition(165, 12.5); }},
    };
    // Null selects the surface itself, in case the drawing done for the lens left another target
    // set.
    SDL_SetRenderTarget(sdl, nullptr);
    renderer->drawStage(stage, width, height);
    // The first drawing covers everything, so what was marked until now is dropped, and each step
    // starts with its own damage alone.
    stage.damage().clear();
    for (const Step& step : steps) {
        step.change();
        ASSERT_FALSE(stage.damage().empty()) << step.name;
        // Were the whole stage marked, the presenter would redraw it all and the comparison would
        // pass without testing anything.
        ASSERT_FALSE(stage.damage().all()) << step.name;
        SdlPresenter::drawDamage(*renderer, stage, width, height);
        PixelDiff diff = PixelDiff::of(kept(), fullDrawing(), width);
        EXPECT_EQ(diff.count, 0u) << step.name << ": " << diff;
    }
}

TEST_P(PartialRedraw, AChangeRedrawsOnlyAroundThePart) {
    SDL_SetRenderTarget(sdl, nullptr);
    renderer->drawStage(stage, width, height);
    stage.damage().clear();
    part("chip").setAlpha(0.5);
    std::vector<SDL_Rect> drawn = SdlPresenter::drawDamage(*renderer, stage, width, height);
    // Fading leaves the chip where it is, so its old and new places are the same and one rectangle
    // is enough.
    ASSERT_EQ(drawn.size(), 1u);
    double sx = width / 200.0;
    double sy = height / 120.0;
    // The chip is 22 units wide. At 400 pixels across that is 44, plus 2 for rounding outwards at
    // both edges and the margin on either side.
    EXPECT_LE(drawn[0].w, 22 * sx + 2 + 2 * SdlPresenter::kMarginPixels);
    EXPECT_LE(drawn[0].h, 22 * sy + 2 + 2 * SdlPresenter::kMarginPixels);
    // The first call used up the damage, so a second one finds nothing to draw.
    EXPECT_TRUE(SdlPresenter::drawDamage(*renderer, stage, width, height).empty());
}

// The window's own surface keeps the last frame; a frame sends only what changed, and a frame
// with nothing changed draws and shows nothing.
TEST(Presenter, ShowsOnlyWhatChangedInTheWindowAndNothingWhenNothingDid) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The block makes the window, the renderer and the stage go before the video subsystem is
        // shut down.
        SdlWindow window("presenter test", 320, 200, RendererChoice::Software);
        ASSERT_TRUE(window.ok());
        // The comparison below reads the window's surface, which holds the picture only when
        // drawing goes there.
        ASSERT_TRUE(window.drawsOnSurface());
        SdlRenderer renderer(window.renderer(), ".");
        SdlPresenter presenter(window, renderer);
        Stage stage(160, 100);
        auto addShape = [&](const std::string& name, Rect r, std::uint32_t rgb) -> Node& {
            auto node = std::make_unique<Node>(name, NodeKind::Picture);
            node->setPosition(r.x, r.y);
            node->setSize(r.w, r.h);
            node->setFill(rgb);
            return stage.root().addChild(std::move(node));
        };
        addShape("back", {0, 0, 160, 100}, 0x204060);
        Node& dot = addShape("dot", {10, 10, 20, 20}, 0xFF0000);
        int width = 0;
        int height = 0;
        // Asks for the real output size in pixels instead of assuming the 320 by 200 requested.
        window.outputSize(width, height);
        EXPECT_TRUE(presenter.present(stage));
        EXPECT_FALSE(presenter.present(stage));
        EXPECT_TRUE(presenter.drawnRects().empty());

        dot.setPosition(100, 60);
        EXPECT_TRUE(presenter.present(stage));
        int drawnArea = 0;
        for (const SDL_Rect& r : presenter.drawnRects()) {
            drawnArea += r.w * r.h;
        }
        // The move damages the old and the new place. At 320 by 200 each is about 40 by 40 pixels,
        // 3200 together before margins, against a limit of 16000. A single box around both would
        // be about 220 by 140, or 30800, and would fail.
        EXPECT_LT(drawnArea, width * height / 4);
        EXPECT_FALSE(presenter.present(stage));

        SDL_Surface* shown = SDL_GetWindowSurface(window.window());
        SDL_Surface* whole = renderer.captureStage(stage, width, height);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(whole, nullptr);
        // The window's pixel format is up to the system, so a converted copy is compared. The
        // window owns the original, which is why only the copy and the capture are freed.
        SDL_Surface* shownArgb = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ARGB8888, 0);
        std::size_t differing = 0;
        for (int y = 0; y < height; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(
                static_cast<const Uint8*>(shownArgb->pixels) + y * shownArgb->pitch);
            const auto* b = reinterpret_cast<const std::uint32_t*>(
                static_cast<const Uint8*>(whole->pixels) + y * whole->pitch);
            for (int x = 0; x < width; ++x) {
                differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0u);
        SDL_FreeSurface(shownArgb);
        SDL_FreeSurface(whole);

        // No node changes here, so the frame is due to the new window size alone.
        stage.setWindowSize(width, height);
        EXPECT_TRUE(presenter.present(stage));
        EXPECT_EQ(presenter.drawnRects().size(), 1u) << "all of it after a resize";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The layout is 200 by 120, so these draw it at its own size, at exactly twice that, and at uneven
// scales of 1.665 across and about 1.642 down, where edges seldom meet whole pixels.
INSTANTIATE_TEST_SUITE_P(OutputSizes, PartialRedraw,
                         testing::Values(std::pair{200, 120}, std::pair{400, 240},
                                         std::pair{333, 197}));

}  // namespace
}  // namespace roulette
