/*
 * Checks that an AnimationScope stops its own tween and timer when it ends, while a tween made
 * straight from the animator runs on.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationScope.h"
#include "support/HeadlessLoop.h"
#include "support/VirtualClock.h"

namespace roulette {

TEST(AnimationScope, StopsEveryTweenAndTimerItMadeWhenItEnds) {
    VirtualClock clock;
    Animator animator{clock};
    Stage stage;
    HeadlessLoop loop{clock, animator, stage};
    Node node("part");
    int ticks = 0;
    auto other = animator.tween(node, NodeProperty::Alpha, 1, 0, 1000, Easing::Linear);
    std::shared_ptr<Tween> slide;
    std::shared_ptr<Timer> clockTimer;
    {
        AnimationScope scope(animator);
        slide = scope.tween(node, NodeProperty::X, 0, 100, 1000, Easing::Linear);
        clockTimer = scope.timer(100);
        clockTimer->onTick([&ticks] { ++ticks; });
        clockTimer->start();
        // Holds two ticks, at 100 and 200 ms, and leaves the slide well short of its 1000 ms.
        loop.run(250);
    }
    double stoppedAt = node.x();
    // Long enough for ten more ticks and the rest of the slide, had either gone on.
    loop.run(1000);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(slide->running());
    EXPECT_FALSE(clockTimer->running());
    EXPECT_DOUBLE_EQ(node.x(), stoppedAt);
    EXPECT_TRUE(other->finished()) << "what others made runs on";
}

}  // namespace roulette
