/*
 * Times full redraws, partial redraws and three ways of producing the magnifier's picture, on a
 * software renderer without a window. The fixture builds a scene of pictures and labels for a run
 * and drops it afterwards. Benchmarks that go through runAgainstFloor also report their time as a
 * multiple of a plain full-size texture copy, which makes results from machines of different speed
 * easier to compare. The steps move nodes by their child index, so they depend on the order in
 * which the scene adds them.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

// A board-like scene on the software renderer: 200 pictures in a grid with labels.
class Scene {
  public:
    Scene() {
        // Must come before SDL_Init, which picks the video driver. The last argument 0 leaves a
        // driver already set in the environment in force.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        writeSvg("tile.svg", "#1d7a3a");
        writeSvg("chip.svg", "#c0392b");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 600, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, artDir_.path().string());
        build();
    }
    ~Scene() {
        // Teardown runs against the order of construction: the renderer works on sdl_, which in
        // turn draws into surface_, so each goes before what it stands on.
        stage_.reset();
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        SDL_Quit();
    }

    SdlRenderer& renderer() { return *renderer_; }
    // Milliseconds of the floor frame on this surface: one copy of a texture the size of the
    // whole output.
    double floorMs() {
        SDL_Texture* whole = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, 1024, 600);
        constexpr int kCopies = 200;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) {
            // Null rectangles mean the whole texture onto the whole output.
            SDL_RenderCopy(sdl_, whole, nullptr, nullptr);
            // SDL may queue draw commands. Without the flush the loop could time the queueing and
            // not the copying of pixels.
            SDL_RenderFlush(sdl_);
        }
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        SDL_DestroyTexture(whole);
        return spent.count() / kCopies;
    }
    Stage& stage() { return *stage_; }
    Node& board() { return *board_; }

  private:
    void writeSvg(const std::string& name, const std::string& fill) {
        std::ofstream(artDir_.path() / name)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
               "<rect x='2' y='2' width='44' height='44' rx='6' fill='"
            << fill << "' stroke='#ffffff' stroke-width='2'/></svg>";
    }

    void build() {
        stage_ = std::make_unique<Stage>();
        auto felt = std::make_unique<Node>("felt", NodeKind::Picture);
        felt->setSize(1024, 600);
        felt->setFill(0x0B6623);
        stage_->root().addChild(std::move(felt));
        // The stage owns the board; board_ only borrows it and is valid as long as stage_ lives.
        board_ = &stage_->root().addChild(std::make_unique<Node>("betBoard"));
        board_->setPosition(32, 40);
        for (int i = 0; i < 200; ++i) {
            auto tile = std::make_unique<Node>("tile" + std::to_string(i), NodeKind::Picture);
            // Twenty columns and ten rows: tile 47 is in column 7 of row 2, at (336, 104).
            tile->setPosition((i % 20) * 48, (i / 20) * 52);
            tile->setSize(46, 46);
            // Children 0, 7, 14 and so on are chips. The benchmarks that move a chip take child 7.
            tile->setLooks({i % 7 == 0 ? "chip.svg" : "tile.svg"});
            board_->addChild(std::move(tile));
        }
        // The labels follow the 200 tiles and so are children 200 to 219. They sit at y 530, below
        // the last tiles, which end at 9 * 52 + 46 = 514.
        for (int i = 0; i < 20; ++i) {
            auto label = std::make_unique<TextField>("label" + std::to_string(i));
            label->setPosition(i * 48, 530);
            label->setSize(46, 24);
            label->setText(std::to_string(i + 1));
            label->setColor(0xFFFFFF);
            board_->addChild(std::move(label));
        }
    }

    // Declared first and so destroyed last: the SVG files outlast the renderer that was given
    // their directory.
    TempDir artDir_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<Stage> stage_;
    Node* board_ = nullptr;
};

// Runs step as the benchmark and prints its time beside the floor frame measured in the same
// run, and the ratio.
template <class Step>
void runAgainstFloor(benchmark::State& state, Scene& s, Step step) {
    // Counted here to divide the time measured around the loop; the max below keeps a loop that
    // never ran from dividing by zero.
    std::int64_t steps = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        ++steps;
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    double frameMs = spent.count() / static_cast<double>(std::max<std::int64_t>(steps, 1));
    // Measured after the loop's time has been taken, so the copies don't count in frameMs.
    double floorMs = s.floorMs();
    state.counters["frame_ms"] = frameMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["per_floor"] = frameMs / floorMs;
}

class SceneBench : public benchmark::Fixture {
  public:
    // A new scene for every run, so that a chip moved or a label changed by one benchmark doesn't
    // carry over into the next.
    void SetUp(const benchmark::State&) override { scene = std::make_unique<Scene>(); }
    void TearDown(const benchmark::State&) override { scene.reset(); }

    std::unique_ptr<Scene> scene;
};

BENCHMARK_DEFINE_F(SceneBench, drawFullScene)(benchmark::State& state) {
    Scene& s = *scene;
    runAgainstFloor(state, s, [&] {
        s.renderer().drawStage(s.stage(), 1024, 600);
        // Makes the compiler treat the drawn pixels as used, so that their writes are not dropped.
        benchmark::ClobberMemory();
    });
}
BENCHMARK_REGISTER_F(SceneBench, drawFullScene)->Unit(benchmark::kMillisecond);

// The magnifier as it runs on every drag step: the board at 1.5x, the box's rectangle only.
BENCHMARK_DEFINE_F(SceneBench, magnifierRenderRect)(benchmark::State& state) {
    Scene& s = *scene;
    Rect bounds = s.board().localBounds();
    // The enlarged board's size in pixels, measured to its right and bottom edges from the origin,
    // not by its own width and height.
    int width = static_cast<int>(bounds.right() * 1.5);
    int height = static_cast<int>(bounds.bottom() * 1.5);
    std::shared_ptr<Image> reused;
    double x = 0;
    for (auto _ : state) {
        // Runs 7, 14 and on to 805, the first value past 800, then starts again at 0.
        x = x > 800 ? 0 : x + 7;
        // The box is 180 x 120 enlarged pixels, or 120 x 80 on the board, centred on (x, 200):
        // hence 60 and 40 are taken off before scaling. At x = 260 its corner is (300, 240). The
        // image of the last step goes back in as the one to reuse.
        reused =
            s.renderer().renderRect(s.board(), 1.5, width, height,
                                    {(x - 60) * 1.5, (200 - 40) * 1.5, 180, 120}, 0xFFFFFF, reused);
        benchmark::DoNotOptimize(reused.get());
    }
}
BENCHMARK_REGISTER_F(SceneBench, magnifierRenderRect)->Unit(benchmark::kMillisecond);

// The same done the long way: the whole board into an image, then the copy.
BENCHMARK_DEFINE_F(SceneBench, magnifierFullImageThenCopy)(benchmark::State& state) {
    Scene& s = *scene;
    Rect bounds = s.board().localBounds();
    int width = static_cast<int>(bounds.right() * 1.5);
    int height = static_cast<int>(bounds.bottom() * 1.5);
    for (auto _ : state) {
        auto full = s.renderer().renderToImage(s.board(), 1.5, width, height);
        // The box stays put here, at the place that x = 260 gives in the benchmark above, since
        // the full render doesn't depend on it.
        auto copy = s.renderer().copyRect(*full, {300, 240, 180, 120}, 0xFFFFFF);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK_REGISTER_F(SceneBench, magnifierFullImageThenCopy)->Unit(benchmark::kMillisecond);

// A chip moved across the board: its old and new places drawn again, nothing else.
BENCHMARK_DEFINE_F(SceneBench, partialRedrawMovedPicture)(benchmark::State& state) {
    Scene& s = *scene;
    // The full frame comes first and its damage is cleared, so that the first timed step starts
    // from a finished picture and has just its own change to draw.
    s.renderer().drawStage(s.stage(), 1024, 600);
    s.stage().damage().clear();
    Node& chip = s.board().childAt(7);
    double x = 0;
    runAgainstFloor(state, s, [&] {
        x = x > 800 ? 0 : x + 7;
        chip.setX(x);
        SdlPresenter::drawDamage(s.renderer(), s.stage(), 1024, 600);
    });
}
BENCHMARK_REGISTER_F(SceneBench, partialRedrawMovedPicture)->Unit(benchmark::kMillisecond);

// A label counting down, as the clock does.
BENCHMARK_DEFINE_F(SceneBench, partialRedrawChangedText)(benchmark::State& state) {
    Scene& s = *scene;
    s.renderer().drawStage(s.stage(), 1024, 600);
    s.stage().damage().clear();
    // The cast is unchecked: child 200 must be the first label, so a change to the number of tiles
    // has to be matched here.
    auto& label = static_cast<TextField&>(s.board().childAt(200));
    int n = 0;
    runAgainstFloor(state, s, [&] {
        // The text differs from the one before at every step, so there is something to redraw each
        // time. The values 0 to 59 come round again after 60 steps.
        label.setText(std::to_string(n++ % 60));
        SdlPresenter::drawDamage(s.renderer(), s.stage(), 1024, 600);
    });
}
BENCHMARK_REGISTER_F(SceneBench, partialRedrawChangedText)->Unit(benchmark::kMillisecond);

// The magnifier's step on a kept enlarged board: a moved picture drawn again in it, the box cut.
BENCHMARK_DEFINE_F(SceneBench, magnifierKeptBoardStep)(benchmark::State& state) {
    Scene& s = *scene;
    Rect bounds = s.board().localBounds();
    int width = static_cast<int>(bounds.right() * 1.5);
    int height = static_cast<int>(bounds.bottom() * 1.5);
    // Rendered once, outside the timing; the steps then repair this image in place.
    std::shared_ptr<Image> kept = s.renderer().renderToImage(s.board(), 1.5, width, height);
    std::shared_ptr<Image> box;
    Node& chip = s.board().childAt(7);
    double x = 0;
    runAgainstFloor(state, s, [&] {
        // Taken before the move, because the old place must be redrawn too or the chip would leave
        // a copy of itself behind. The transform turns the chip's own coordinates into the
        // board's.
        Rect before = chip.localTransform().mapRect(chip.drawnBounds());
        x = x > 800 ? 0 : x + 7;
        chip.setX(x);
        Rect after = chip.localTransform().mapRect(chip.drawnBounds());
        for (const Rect& r : {before, after}) {
            // Scaled to image pixels with one pixel more on each side for edges that fall between
            // pixels: x 10 and width 46 become 14 and 71, covering 14 to 85 around a picture from
            // 15 to 84.
            s.renderer().redrawImage(*kept, s.board(), 1.5,
                                     {r.x * 1.5 - 1, r.y * 1.5 - 1, r.w * 1.5 + 2, r.h * 1.5 + 2});
        }
        box = s.renderer().copyRect(*kept, {(x - 60) * 1.5, (200 - 40) * 1.5, 180, 120}, 0xFFFFFF,
                                    box);
        benchmark::DoNotOptimize(box.get());
    });
}
BENCHMARK_REGISTER_F(SceneBench, magnifierKeptBoardStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace roulette
