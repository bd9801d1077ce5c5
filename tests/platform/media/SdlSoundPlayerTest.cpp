#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/media/SdlSoundPlayer.h"

namespace roulette {
namespace {

const std::filesystem::path kSoundDir = std::filesystem::path(ROULETTE_ASSET_DIR) / "sounds";
const char* const kClipNames[] = {"Click", "ClickClose",   "SndOFF",   "Turn",
                                  "Chall", "DangerBuzzer", "TickTock", "WheelSpin"};

TEST(SdlSoundPlayer, LoadsEveryClipOfTheAppWithoutComplaint) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio()) << "the dummy audio driver should open";

    ::testing::internal::CaptureStderr();
    for (const char* name : kClipNames) {
        player.play(name);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SdlSoundPlayer, StopAllSilencesWhatIsPlaying) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio());

    player.play("WheelSpin");
    EXPECT_EQ(Mix_Playing(-1), 1);
    player.stopAll();

    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlSoundPlayer, AClipThatCannotBeFoundIsNamedOnceAndPlaysNothing) {
    SdlSoundPlayer player(kSoundDir);
    ASSERT_TRUE(player.hasAudio());

    for (const char* name : {"NoSuchClip", "../sounds/Click", ""}) {
        ::testing::internal::CaptureStderr();
        player.play(name);
        player.play(name);
        const std::string message = ::testing::internal::GetCapturedStderr();

        EXPECT_NE(message.find(std::string("\"") + name + "\""), std::string::npos)
            << name << ": " << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "reported once: " << message;
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

TEST(SdlSoundPlayer, WithoutAnAudioDeviceItStaysSilent) {
    std::optional<std::string> driver;
    if (const char* value = std::getenv("SDL_AUDIODRIVER")) {
        driver = value;
    }
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    {
        SdlSoundPlayer player(kSoundDir);
        EXPECT_FALSE(player.hasAudio());
        player.play("Click");
        player.stopAll();
    }
    if (driver) {
        ::setenv("SDL_AUDIODRIVER", driver->c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace roulette
