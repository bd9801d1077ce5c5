#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "board/BetBoard.h"
#include "board/BoardHost.h"
#include "platform/anim/Animator.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/VirtualClock.h"

namespace roulette {
namespace {

// The counters only; nothing is posted while a chip is dragged.
class QuietHost : public BoardHost {
  public:
    void setCoinValues(bool) override {}
    void addCoins(std::uint32_t coinAmt) override { credits += coinAmt; }
    void removeCoins(std::uint32_t coinAmt) override { credits -= coinAmt; }
    void clearBetTotal() override { bet = 0; }
    std::uint32_t placeBet(std::uint32_t chipValue) override { return chipValue; }
    void onWriteFun() override {}
    bool takesBets() const override { return true; }
    void onBackFun() override {}
    void takeBtn_clicked() override {}
    bool holdsPrevBet() const override { return false; }
    void saveSOPrevBet() override {}
    void onPrevBetFun() override {}
    void forgetRepeats() override {}
    double remainingCoins() const override { return credits; }
    std::uint32_t betAmount() const override { return bet; }
    bool chipsEnabled() const override { return true; }
    double roulettePrevTake() const override { return 0; }

    double credits = 1e9;
    std::uint32_t bet = 0;
};

// Screen 4 with a chip held over the table, drawn by the software renderer into a window-sized
// surface.
class DraggedChip {
  public:
    DraggedChip(int windowWidth, int windowHeight) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, ROULETTE_ASSET_DIR "/art");
        stage_.setWindowSize(windowWidth, windowHeight);
        Node& screen = stage_.root().addChild(layouts_.load("game"));
        board_ = std::make_unique<BetBoard>(screen.get("betBoard"), screen.find("magBox"), host_,
                                            BoardServices{stage_, animator_, renderer_.get(), {}});
        stage_.pointerDown(520, 248);
        // Pictures are rasterised once per size they show at; that is not what a frame costs.
        dragStep();
        drawFrame();
    }
    ~DraggedChip() {
        board_.reset();
        stage_.root().destroyChildren();
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        SDL_Quit();
    }

    // The pointer moves along the numbers and one display frame runs.
    void dragStep() {
        x_ = x_ > 900 ? 120 : x_ + 3;
        stage_.pointerMove(x_, 400);
        stage_.dispatchEnterFrame();
    }
    void drawFrame() { renderer_->drawStage(stage_, surface_->w, surface_->h); }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    Stage stage_;
    VirtualClock clock_;
    Animator animator_{clock_};
    LayoutLoader layouts_{ROULETTE_ASSET_DIR "/layout"};
    QuietHost host_;
    std::unique_ptr<BetBoard> board_;
    double x_ = 120;
};

// The drag step alone: the board drawn at 1.5 times, the box's rectangle copied, the tile under
// the chip found and its numbers lit.
void BM_DragStepWithMagnifier(benchmark::State& state) {
    DraggedChip scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.dragStep();
    }
}
BENCHMARK(BM_DragStepWithMagnifier)
    ->Args({1024, 600})
    ->Args({2048, 1200})
    ->Unit(benchmark::kMillisecond);

// A whole display frame while dragging: the drag step, then the stage drawn to the window.
void BM_DragFrame(benchmark::State& state) {
    DraggedChip scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.dragStep();
        scene.drawFrame();
    }
}
BENCHMARK(BM_DragFrame)->Args({1024, 600})->Args({2048, 1200})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace roulette
