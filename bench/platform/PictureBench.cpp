/*
 * Measures how long a picture takes to come from the disk cache against rasterising it from its
 * SVG, at the size it has on screen. The benchmark runs once for each entry of the picture table,
 * whose index is its argument. It fills a cache directory of its own, times the baseline, times
 * the cached loads and then deletes the directory.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/PictureDiskCache.h"
#include "platform/media/PictureRaster.h"

namespace roulette {
namespace {

namespace fs = std::filesystem;

struct Shown {
    const char* picture;
    int width;
    int height;
};

// The login screen's pictures at a 1024 x 600 window, and the game board's largest.
const std::vector<Shown> kPictures = {
    {"common_felt_bg.svg", 1024, 600}, {"login_panel.svg", 460, 424},
    {"login_fields_bg.svg", 340, 134}, {"board_felt.svg", 1024, 600},
    {"table.svg", 940, 310},           {"chip_5.svg", 64, 64},
};

std::string artPath(const Shown& shown) {
    return std::string(ROULETTE_ASSET_DIR) + "/art/" + shown.picture;
}

double millisecondsToRasterise(const Shown& shown) {
    constexpr int kRounds = 5;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        // The caller owns the loaded surface, so it is freed within the round, and that cost
        // counts in the mean on both sides of the comparison.
        SDL_FreeSurface(PictureRaster::load(artPath(shown), shown.width, shown.height));
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

// Each iteration reads the picture back from the disk cache (a later start); the baseline,
// rasterising it from the SVG as every start did before, is measured in the same run.
void BM_PictureFromDiskCache(benchmark::State& state) {
    const Shown& shown = kPictures[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(shown.picture) + " " + std::to_string(shown.width) + "x" +
                   std::to_string(shown.height));
    // The process id keeps benchmark processes running side by side out of one another's
    // directories.
    fs::path dir = fs::temp_directory_path() / ("picture-bench-" + std::to_string(::getpid()));
    PictureDiskCache cache(dir);
    // This untimed load puts the picture on the disk, so that the first timed iteration already
    // finds it there.
    SDL_FreeSurface(cache.load(artPath(shown), shown.width, shown.height));
    const double baselineMs = millisecondsToRasterise(shown);

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_Surface* surface = cache.load(artPath(shown), shown.width, shown.height);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double hitMs = spent.count() / static_cast<double>(state.iterations());
    state.counters["rasterise_ms"] = baselineMs;
    state.counters["disk_hit_ms"] = hitMs;
    // Above 1 the cache wins: 12 ms to rasterise against 0.5 ms from the disk gives 24.
    state.counters["ratio"] = hitMs > 0 ? baselineMs / hitMs : 0;
    fs::remove_all(dir);
}
// DenseRange includes both ends, so six pictures give the arguments 0 to 5. The table must stay
// defined above this line, since its size is read during static initialisation.
BENCHMARK(BM_PictureFromDiskCache)->DenseRange(0, static_cast<int>(kPictures.size()) - 1);

}  // namespace
}  // namespace roulette
