#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/SdlSoundPlayer.h"

namespace roulette {
namespace {

const std::filesystem::path kSoundDir = std::filesystem::path(ROULETTE_ASSET_DIR) / "sounds";
const char* const kClipNames[] = {"Click", "ClickClose",   "SndOFF",   "Turn",
                                  "Chall", "DangerBuzzer", "TickTock", "WheelSpin"};

// Never the machine's real speakers, whatever the environment says.
class SdlSoundPlayerTest : public ::testing::Test {
  protected:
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
    EXPECT_EQ(Mix_Playing(-1), 1);
    player.stopAll();

    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlSoundPlayerTest, AClipThatCannotBeFoundIsNamedOnceAndPlaysNothing) {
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

TEST_F(SdlSoundPlayerTest, WithoutAnAudioDeviceItStaysSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SdlSoundPlayer player(kSoundDir);

    EXPECT_FALSE(player.hasAudio());
    player.play("Click");
    player.stopAll();
}

}  // namespace
}  // namespace roulette
