/*
 * Checks the clock text, the distance and the sound switching of utils, with a recording player
 * standing in for real sound so that the order of calls can be compared.
 */
#include <gtest/gtest.h>

#include "platform/media/RecordingSoundPlayer.h"
#include "visit/utils.h"

namespace roulette {
namespace {

TEST(UtilsTest, ClockTextHasTwoDigitMinutesAndSeconds) {
    // Minutes are not cut at two digits: 6000 gives "100:00", and 4294967295 = 71582788 * 60 + 15
    // gives "71582788:15".
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00:00"},    {9, "00:09"},     {59, "00:59"},
        {60, "01:00"},   {75, "01:15"},    {600, "10:00"},
        {5999, "99:59"}, {6000, "100:00"}, {4294967295u, "71582788:15"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(utils::convertSecondsToMinSecs(seconds), text) << seconds;
    }
}

TEST(UtilsTest, DistanceTakesBothXsThenBothYs) {
    // The arguments are x1, x2, y1, y2, so this is (0,0) to (3,4), which is 5; read as x, y pairs
    // it would be 1.
    EXPECT_DOUBLE_EQ(utils::DistanceTwoPoints(0, 3, 0, 4), 5);
    EXPECT_DOUBLE_EQ(utils::DistanceTwoPoints(1, 1, 2, 2), 0);
    EXPECT_DOUBLE_EQ(utils::DistanceTwoPoints(-1, 2, 5, 1), 5);
}

TEST(UtilsTest, PlaySoundStopsEverySoundFirstAndPlaysOnlyWithSoundOn) {
    RecordingSoundPlayer player;
    utils helper(player);
    helper.playSound("Click");
    EXPECT_EQ(player.calls, (std::vector<std::string>{"stopAll", "play Click"}));

    player.calls.clear();
    helper.soundsOn = false;
    helper.playSound("Chall");
    EXPECT_EQ(player.calls, std::vector<std::string>{"stopAll"});

    helper.stopAll();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"stopAll", "stopAll"}));
}

}  // namespace
}  // namespace roulette
