/*
 * Checks clip playback through SDL's dummy audio driver, and above all when the audio device is
 * open. A player opens the device at the first clip it can play, holds it while clips sound, and
 * closes it a set time after silence. Because that happens in the background, the tests poll for
 * the change and also count SDL's audio threads in this process. The driver is chosen through the
 * environment, so it must be set before a player is built.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/media/SdlSoundPlayer.h"

namespace roulette {
namespace {

const std::filesystem::path kSoundDir = std::filesystem::path(ROULETTE_ASSET_DIR) / "sounds";
const char* const kClipNames[] = {"Click", "ClickClose",   "SndOFF",   "Turn",
                                  "Chall", "DangerBuzzer", "TickTock", "WheelSpin"};

using namespace std::chrono_literals;

// SDL's audio threads in this process ("SDLAudioP1", ...).
int audioThreads() {
    int count = 0;
    // Linux lists each thread of the process here, with its name in "comm". A thread that ends
    // during the loop leaves the name empty and is not counted.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.rfind("SDLAudio", 0) == 0 ? 1 : 0;
    }
    return count;
}

// Generous for a loaded machine: the waits end as soon as the condition holds.
bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
        if (condition()) {
            return true;
        }
    }
    // Asks once more after the limit, so a condition that came true during the last sleep still
    // counts.
    return condition();
}

// Never the machine's real speakers, whatever the environment says.
class SdlSoundPlayerTest : public ::testing::Test {
  protected:
    // Runs before each test body and overwrites any existing value, including the one left by the
    // test that names a missing driver.
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlSoundPlayerTest, LoadsEveryClipOfTheAppWithoutComplaint) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio()) << "the dummy audio driver should open";

    ::testing::internal::CaptureStderr();
    for (const char* name : kClipNames) {
        player.play(name);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(SdlSoundPlayerTest, StopAllSilencesWhatIsPlaying) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio());

    player.play("WheelSpin");
    EXPECT_EQ(player.playing(), 1u);
    player.stopAll();

    EXPECT_EQ(player.playing(), 0u);
}

TEST_F(SdlSoundPlayerTest, TheDeviceRunsOnlyWhileClipsSoundAndALittleAfter) {
    // The second argument is how long the device stays open once nothing sounds, kept short here.
    SdlSoundPlayer player(kSoundDir, 50ms);
    ASSERT_TRUE(player.hasAudio());
    EXPECT_FALSE(player.deviceOpen()) << "nothing played yet";
    EXPECT_EQ(audioThreads(), 0);

    player.play("WheelSpin");  // over four seconds
    EXPECT_TRUE(player.deviceOpen());
    // The thread takes its name only after it has started, so the count may lag behind the open
    // device.
    EXPECT_TRUE(within(10s, [] { return audioThreads() == 1; })) << "named once it runs";
    player.stopAll();
    EXPECT_TRUE(within(10s, [&] { return !player.deviceOpen(); })) << "closed after stop-all";
    EXPECT_EQ(audioThreads(), 0);

    player.play("Click");
    EXPECT_TRUE(within(10s, [&] { return player.playing() == 0; })) << "the clip ends";
    EXPECT_TRUE(within(10s, [&] { return !player.deviceOpen(); })) << "closed once silent";
    EXPECT_EQ(audioThreads(), 0);

    player.play("WheelSpin");
    EXPECT_TRUE(player.deviceOpen()) << "opened again for the next clip";
    EXPECT_EQ(player.playing(), 1u);
}

TEST_F(SdlSoundPlayerTest, ALongClipKeepsTheDeviceOpenUntilItEnds) {
    SdlSoundPlayer player(kSoundDir, 10ms);
    player.play("WheelSpin");  // over four seconds
    // Thirty times the closing delay: a delay counted from the start of the clip instead of its
    // end would have closed the device by now.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(player.deviceOpen());
    EXPECT_EQ(player.playing(), 1u);
}

TEST_F(SdlSoundPlayerTest, ClipsSoundTogetherUpToTheVoiceLimit) {
    SdlSoundPlayer player(kSoundDir);
    // The clip lasts over four seconds, so none ends before the count is read. Only the number
    // sounding is checked, not which of the surplus clips are heard.
    for (std::size_t i = 0; i < SdlSoundPlayer::kVoices + 3; ++i) {
        player.play("WheelSpin");
    }
    EXPECT_EQ(player.playing(), SdlSoundPlayer::kVoices);
}

TEST_F(SdlSoundPlayerTest, AClipThatCannotBeFoundIsNamedOnceAndPlaysNothing) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio());

    // An unknown name, a path that leads back to a real clip, and an empty name must all be
    // refused.
    for (const char* name : {"NoSuchClip", "../sounds/Click", ""}) {
        ::testing::internal::CaptureStderr();
        player.play(name);
        player.play(name);
        const std::string message = ::testing::internal::GetCapturedStderr();

        EXPECT_NE(message.find(std::string("\"") + name + "\""), std::string::npos)
            << name << ": " << message;
        // The first line break being the last character proves that two calls gave one line.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "reported once: " << message;
        EXPECT_EQ(player.playing(), 0u);
        EXPECT_FALSE(player.deviceOpen()) << "nothing to play opens nothing";
    }
}

TEST_F(SdlSoundPlayerTest, WithoutAnAudioDeviceItStaysSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // The driver set just above replaces the fixture's choice, and must be in place before this
    // constructor runs.
    SdlSoundPlayer player(kSoundDir);

    EXPECT_FALSE(player.hasAudio());
    // Without a device both calls must simply return.
    player.play("Click");
    player.stopAll();
}

}  // namespace
}  // namespace roulette
