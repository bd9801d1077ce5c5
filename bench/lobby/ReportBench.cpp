#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "harness/HeadlessApp.h"
#include "lobby/EntryTable.h"
#include "lobby/LobbyScreen.h"
#include "lobby/ReportStrip.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {
namespace {

constexpr const char* kPanel = "lobby_mc.allwininfo_mc.";
constexpr int kRows = 10000;

std::string reportOf(int rows) {
    std::string reply = "[";
    for (int i = 0; i < rows; ++i) {
        reply += std::string(i > 0 ? "," : "") +
                 R"({"type":"Debit","from":"P-77","to":"P-12","amount":)" + std::to_string(i) +
                 R"(,"trn_type":"Bet","date":"2025-01-05 10:00:00","bal":)" +
                 std::to_string(100000 - i) + "}";
    }
    return reply + "]";
}

// The player in the lobby of a headless app, drawn by the software renderer.
class LobbyScene {
  public:
    LobbyScene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 600, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, std::string(ROULETTE_ASSET_DIR) + "/art");
        app_ = std::make_unique<HeadlessApp>();
        app_->submitLogin("alice", "secret");
        app_->reply(R"({"Status":"OK","Msg":"","version_no":"1.0.9","username":"Alice",)"
                    R"("pid":"P-77","balance":1250})");
        app_->visit<LobbyScreen>().dates.setToday([] { return CalendarDate{2025, 1, 5}; });
        draw();
    }
    ~LobbyScene() {
        app_.reset();
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        SDL_Quit();
    }

    HeadlessApp& app() { return *app_; }
    void draw() { renderer_->drawStage(app_->stage, 1024, 600); }
    void askForReport() {
        app_->tap("lobby_mc.report_btn");
        app_->tap(std::string(kPanel) + "cal_btn");
        app_->tap("datepicker_mc.panel_mc.days_mc.day_5");
    }
    ScrollArea& rows() {
        return dynamic_cast<ScrollArea&>(app_->part(std::string(kPanel) + "reportcontainer_mc"));
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<HeadlessApp> app_;
};

double msOf(const std::function<void()>& work, int times) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) {
        work();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           times;
}

// The reply of 10,000 rows read into the table of their texts, beside the baseline of parsing
// the same text into a JSON tree (which the rows were once copied out of).
void BM_ReportReplyIntoTable(benchmark::State& state) {
    const std::string reply = reportOf(kRows);
    double treeMs = msOf([&] { benchmark::DoNotOptimize(nlohmann::json::parse(reply)); }, 10);
    double tableMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        EntryTable table = EntryTable::read(reply, ReportStrip::keys());
        tableMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        benchmark::DoNotOptimize(table.rowCount());
    }
    tableMs /= static_cast<double>(state.iterations());
    state.counters["tree_ms"] = treeMs;
    state.counters["table_vs_tree"] = tableMs / treeMs;
}
BENCHMARK(BM_ReportReplyIntoTable)->Unit(benchmark::kMillisecond);

// From the reply of 10,000 rows to the first frame that shows them.
void BM_ReportReplyToFirstFrame(benchmark::State& state) {
    LobbyScene scene;
    const std::string reply = reportOf(kRows);
    for (auto _ : state) {
        state.PauseTiming();
        scene.askForReport();
        state.ResumeTiming();
        scene.app().reply(reply);
        scene.draw();
        state.PauseTiming();
        scene.app().tapAt(20, 590);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReportReplyToFirstFrame)->Unit(benchmark::kMillisecond);

// One frame of a drag through the 10,000 rows: the rows in view refilled and drawn.
void BM_ReportScrollFrame(benchmark::State& state) {
    LobbyScene scene;
    scene.askForReport();
    scene.app().reply(reportOf(kRows));
    ScrollArea& rows = scene.rows();
    double offset = 0;
    for (auto _ : state) {
        offset += 23;
        if (offset > rows.maxScroll()) {
            offset = 0;
        }
        rows.scrollTo(offset);
        scene.draw();
    }
}
BENCHMARK(BM_ReportScrollFrame)->Unit(benchmark::kMillisecond);

// A frame after a jump to rows never shown before, so that every text in view is rendered for
// the first time, beside the same frame drawn again with every text cached.
void BM_ReportJumpToUnseenRows(benchmark::State& state) {
    LobbyScene scene;
    scene.askForReport();
    scene.app().reply(reportOf(kRows));
    ScrollArea& rows = scene.rows();
    double cachedMs = 0;
    double unseenMs = 0;
    std::size_t row = 0;
    for (auto _ : state) {
        row = (row + 397) % kRows;
        rows.scrollTo(static_cast<double>(row) * ReportStrip::kRowHeight);
        unseenMs += msOf([&] { scene.draw(); }, 1);
        cachedMs += msOf([&] { scene.draw(); }, 1);
    }
    state.counters["cached_ms"] = cachedMs / static_cast<double>(state.iterations());
    state.counters["unseen_vs_cached"] = unseenMs / cachedMs;
}
BENCHMARK(BM_ReportJumpToUnseenRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace roulette
