#include <gtest/gtest.h>

#include "server/core/GameSchedule.h"

namespace roulette::server {
namespace {

// Betting 75 s, one game every 95 s, bets close with 10 s left.
const GameSchedule kSchedule(GameTiming{75, 95, 10});
constexpr std::int64_t kGame = 17'000'000;
constexpr std::int64_t kStart = kGame * 95'000;

struct Moment {
    std::int64_t offsetMs;  // from the start of kGame's countdown
    std::int64_t current;   // relative to kGame
    std::int64_t secondsLeft;
    bool openForCurrent;
    bool kGameDrawn;
};

class GameScheduleMoments : public ::testing::TestWithParam<Moment> {};

TEST_P(GameScheduleMoments, agreeWithTheTimeline) {
    const Moment& m = GetParam();
    std::int64_t now = kStart + m.offsetMs;
    EXPECT_EQ(kSchedule.currentGame(now), kGame + m.current);
    EXPECT_EQ(kSchedule.secondsLeft(now), m.secondsLeft);
    EXPECT_EQ(kSchedule.acceptsBets(kGame + m.current, now), m.openForCurrent);
    EXPECT_EQ(kSchedule.isDrawn(kGame, now), m.kGameDrawn);
}

INSTANTIATE_TEST_SUITE_P(
    OneGame, GameScheduleMoments,
    ::testing::Values(Moment{0, 0, 75, true, false},       // countdown starts
                      Moment{60'000, 0, 15, true, false},  // the client's cut-off
                      Moment{64'999, 0, 10, true, false},  // last moment of grace
                      Moment{65'000, 0, 10, false, true},  // closed and drawn
                      Moment{70'000, 0, 5, false, true},   // the client asks for the number
                      Moment{74'999, 0, 0, false, true},   // 00:00
                      Moment{75'000, 1, 95, true, true},   // next game is current at once
                      Moment{94'800, 1, 75, true, true},   // the client's refresh lands here
                      Moment{95'000 + 65'000, 1, 10, false, true}));

TEST(GameSchedule, refusesBetsForAnyGameButTheCurrentOne) {
    std::int64_t now = kStart + 30'000;
    EXPECT_FALSE(kSchedule.acceptsBets(kGame - 1, now));
    EXPECT_FALSE(kSchedule.acceptsBets(kGame + 1, now));
}

TEST(GameSchedule, lastDrawnGameFollowsTheClose) {
    EXPECT_EQ(kSchedule.lastDrawnGame(kStart + 64'999), kGame - 1);
    EXPECT_EQ(kSchedule.lastDrawnGame(kStart + 65'000), kGame);
    EXPECT_EQ(kSchedule.lastDrawnGame(kStart + 80'000), kGame);
}

TEST(GameSchedule, rejectsTimingsThatCannotWork) {
    EXPECT_THROW(GameSchedule(GameTiming{10, 95, 10}), std::invalid_argument);
    EXPECT_THROW(GameSchedule(GameTiming{75, 60, 10}), std::invalid_argument);
    EXPECT_THROW(GameSchedule(GameTiming{75, 95, -1}), std::invalid_argument);
}

}  // namespace
}  // namespace roulette::server
