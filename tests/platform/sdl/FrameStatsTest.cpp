/*
 * Checks how FrameStats sums up frame times and which presents it times.
 */
#include <gtest/gtest.h>

#include "platform/sdl/FrameStats.h"

namespace roulette {
namespace {

TEST(FrameStats, TakeGivesNearestRankPercentilesAndStartsAfresh) {
    FrameStats stats;
    // Added from 100 down to 1, so arrival order cannot pass for sorted order. By nearest rank the
    // 50th smallest of 100 is 50 and the 99th is 99.
    for (int ms = 100; ms >= 1; --ms) {
        stats.add(ms, 0.5);
    }
    FrameStats::Summary summary = stats.take();
    EXPECT_EQ(summary.frames, 100u);
    EXPECT_DOUBLE_EQ(summary.p50Ms, 50);
    EXPECT_DOUBLE_EQ(summary.p99Ms, 99);
    EXPECT_DOUBLE_EQ(summary.maxMs, 100);
    EXPECT_DOUBLE_EQ(summary.cpuMsPerFrame, 0.5);
    EXPECT_EQ(stats.take().frames, 0u);
    EXPECT_EQ(FrameStats::describe(summary), "n=100 p50=50.000 p99=99.000 max=100.000 cpu=0.500");
}

TEST(FrameStats, OnlyAPresentAfterAWakeIsTimedButEveryPresentCounts) {
    FrameStats stats;
    int presents = 0;
    stats.setPresentListener([&] { ++presents; });
    double before = FrameStats::monotonicMs();
    // No wake came before this present, and the last one follows no new wake, so one of the three
    // is timed.
    stats.presented();
    stats.wake();
    stats.wake();
    stats.presented();
    stats.presented();
    EXPECT_EQ(stats.framesDrawn(), 3u);
    EXPECT_EQ(presents, 3);
    ASSERT_TRUE(stats.firstPresentMs());
    EXPECT_GE(*stats.firstPresentMs(), before);
    FrameStats::Summary summary = stats.take();
    EXPECT_EQ(summary.frames, 1u);
    EXPECT_GE(summary.p50Ms, 0);
}

}  // namespace
}  // namespace roulette
