/*
 * Loads each listed WAV file through SDL and checks its format, length, loudness and silent edges.
 * One parameterised test holds the checks, and the table at the end feeds it a clip name with the
 * shortest and longest length allowed in seconds. A new clip is covered by adding a row.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace roulette {
namespace {

struct ClipCase {
    const char* name;
    double shortestSeconds;
    double longestSeconds;
};

class SoundClip : public ::testing::TestWithParam<ClipCase> {};

// The committed clips: 44.1 kHz 16-bit mono, audible, never clipped, and starting and ending
// at silence so that stopping or starting one never pops.
TEST_P(SoundClip, IsAShortCleanMonoClip) {
    const auto& [name, shortest, longest] = GetParam();
    const auto path =
        std::filesystem::path(ROULETTE_ASSET_DIR) / "sounds" / (std::string(name) + ".wav");
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &bytes), nullptr) << SDL_GetError();
    // SDL hands back raw bytes, two to a sample, so the end lies bytes / 2 samples on. The copy
    // lets the SDL buffer go at once.
    std::vector<Sint16> samples(reinterpret_cast<Sint16*>(buffer),
                                reinterpret_cast<Sint16*>(buffer) + bytes / 2);
    SDL_FreeWAV(buffer);

    EXPECT_EQ(format.freq, 44100);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    EXPECT_EQ(format.channels, 1);
    const double seconds = static_cast<double>(samples.size()) / format.freq;
    EXPECT_GE(seconds, shortest);
    EXPECT_LE(seconds, longest);

    int peak = 0;
    for (Sint16 s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // The limits come to 29490.3 and 6553.4, so whole-number peaks from 6554 to 29490 pass.
    EXPECT_LE(peak, 0.9 * 32767) << "too close to clipping";
    EXPECT_GE(peak, 0.2 * 32767) << "too quiet";

    const size_t attack = 10;
    // At 44100 Hz this is 44 samples, about a millisecond, each held to 655 or less.
    const size_t release = format.freq / 1000;
    for (size_t i = 0; i < attack; ++i) {
        EXPECT_LE(std::abs(samples[i]), 0.02 * 32767) << "start, sample " << i;
    }
    for (size_t i = 0; i < release; ++i) {
        EXPECT_LE(std::abs(samples[samples.size() - 1 - i]), 0.02 * 32767) << "end, sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AppClips, SoundClip,
    ::testing::Values(ClipCase{"Click", 0.02, 0.2}, ClipCase{"ClickClose", 0.02, 0.2},
                      ClipCase{"SndOFF", 0.05, 0.4}, ClipCase{"Turn", 0.05, 0.4},
                      ClipCase{"Chall", 0.1, 0.8}, ClipCase{"DangerBuzzer", 0.2, 1.0},
                      ClipCase{"TickTock", 0.3, 1.0}, ClipCase{"WheelSpin", 7.0, 8.5},
                      ClipCase{"Win", 0.5, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace roulette
