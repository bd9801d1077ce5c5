/*
 * Checks when timers tick, stop, finish and start over, on a clock that moves only when the test
 * moves it. Most tests let the loop run for some milliseconds; one advances the clock and updates
 * the animator by hand to make a single long step. The last test covers the random sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/SystemRandom.h"
#include "support/FixedRandom.h"
#include "support/HeadlessLoop.h"
#include "support/VirtualClock.h"

namespace roulette {
namespace {

class TimerFixture : public testing::Test {
  protected:
    // The order matters: the animator is built on the clock, and the loop on all three members
    // above it.
    VirtualClock clock;
    Animator animator{clock};
    Stage stage;
    HeadlessLoop loop{clock, animator, stage};
    std::vector<std::string> log;
};

TEST_F(TimerFixture, RepeatingTimerTicksEveryDelayUntilStopped) {
    auto clockTimer = animator.timer(1000);
    clockTimer->onTick([&] { log.push_back("tick@" + std::to_string(clock.nowMs())); });
    clockTimer->start();
    loop.run(3500);
    EXPECT_EQ(clockTimer->currentCount(), 3);
    clockTimer->stop();
    loop.run(5000);
    EXPECT_EQ(clockTimer->currentCount(), 3);
    EXPECT_EQ(animator.nextTimerDueMs(), std::nullopt);
}

TEST_F(TimerFixture, OneShotTicksOnceThenCompletes) {
    auto delay = animator.timer(2000, 1);
    delay->onTick([&] { log.push_back("tick"); });
    delay->onComplete([&] { log.push_back("complete"); });
    delay->start();
    // Ends 10 ms early, so the next 20 ms cross the due time.
    loop.run(1990);
    EXPECT_TRUE(log.empty());
    loop.run(20);
    loop.run(5000);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "complete"}));
    EXPECT_FALSE(delay->running());
}

TEST_F(TimerFixture, ResetStartsTheCountAndTheDelayAfresh) {
    auto timer = animator.timer(1000, 3);
    timer->start();
    // Stops 100 ms into the third delay. If reset kept that part, the 900 ms run after it would
    // already bring a tick.
    loop.run(2100);
    EXPECT_EQ(timer->currentCount(), 2);
    timer->reset();
    EXPECT_EQ(timer->currentCount(), 0);
    timer->start();
    loop.run(900);
    EXPECT_EQ(timer->currentCount(), 0);
    loop.run(200);
    EXPECT_EQ(timer->currentCount(), 1);
}

TEST_F(TimerFixture, DueTicksFireInTimeOrderWithinOneLongStep) {
    auto slow = animator.timer(300, 2);
    auto fast = animator.timer(250, 3);
    slow->onTick([&] { log.push_back("slow"); });
    fast->onTick([&] { log.push_back("fast"); });
    slow->start();
    fast->start();
    // One step covers everything due: fast at 250, 500 and 750, slow at 300 and 600. Slow was
    // started first, so the log shows order by time, not by start.
    clock.advance(1000);
    animator.update();
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow", "fast", "slow", "fast"}));
}

TEST_F(TimerFixture, TickHandlerMayStopItsOwnTimer) {
    auto timer = animator.timer(100);
    timer->onTick([&] {
        log.push_back("tick");
        timer->stop();
    });
    timer->start();
    loop.run(1000);
    EXPECT_EQ(log.size(), 1u);
    // Stopping from inside the handler must leave nothing for the animator to do.
    EXPECT_FALSE(animator.busy());
}

TEST_F(TimerFixture, ReportsWhenTheNextTickIsDue) {
    auto timer = animator.timer(1000);
    timer->start();
    EXPECT_EQ(animator.nextTimerDueMs(), 1000);
    EXPECT_TRUE(animator.busy());
}

TEST(RandomSources, GiveNumbersInTheHalfOpenUnitRange) {
    SystemRandom random;
    for (int i = 0; i < 1000; ++i) {
        double value = random.next();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
    FixedRandom fixed({0.25, 0.999});
    EXPECT_DOUBLE_EQ(fixed.next(), 0.25);
    EXPECT_DOUBLE_EQ(fixed.next(), 0.999);
    // The fixed list starts over when it is used up.
    EXPECT_DOUBLE_EQ(fixed.next(), 0.25);
}

}  // namespace
}  // namespace roulette
