#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/HeadlessLoop.h"
#include "support/VirtualClock.h"

namespace roulette {
namespace {

class TweenFixture : public testing::Test {
  protected:
    TweenFixture() { node = &stage.root().add(std::make_unique<Node>("wheel")); }

    VirtualClock clock;
    Animator animator{clock};
    Stage stage;
    HeadlessLoop loop{clock, animator, stage, nullptr, 10};
    Node* node;
};

TEST_F(TweenFixture, SetsTheStartValueAtOnceAndTheEndValueExactly) {
    auto tween = animator.tween(*node, NodeProperty::Y, -204, -134, 1000, Easing::BounceOut);
    EXPECT_DOUBLE_EQ(node->y(), -204);
    loop.run(1000);
    EXPECT_DOUBLE_EQ(node->y(), -134);
    EXPECT_TRUE(tween->finished());
    EXPECT_FALSE(animator.busy());
}

TEST_F(TweenFixture, FollowsTheCurveOnTheFrameClock) {
    animator.tween(*node, NodeProperty::Alpha, 2, 0, 1000, Easing::QuadOut);
    loop.run(200);
    EXPECT_NEAR(node->alpha(), 2 * std::pow(1 - 0.2, 2), 1e-9);
    EXPECT_DOUBLE_EQ(node->drawAlpha(), 1);
    loop.run(100);
    EXPECT_NEAR(node->drawAlpha(), 2 * std::pow(1 - 0.3, 2), 1e-9);
}

TEST_F(TweenFixture, EndHandlerRunsOnceAndMayRestartForAPulse) {
    int ends = 0;
    auto glow = animator.tween(*node, NodeProperty::Alpha, 2, 0, 1000, Easing::QuadOut);
    glow->onEnd([&] {
        if (++ends < 3) {
            glow->restart();
        }
    });
    loop.run(2500);
    EXPECT_EQ(ends, 2);
    EXPECT_NEAR(node->alpha(), 2 * 0.25, 1e-9);  // half way through the third pulse
    loop.run(1000);
    EXPECT_EQ(ends, 3);
    EXPECT_DOUBLE_EQ(node->alpha(), 0);
    EXPECT_FALSE(animator.busy());
}

TEST_F(TweenFixture, StopLeavesTheValueAndRaisesNoEnd) {
    bool ended = false;
    auto tween = animator.tween(*node, NodeProperty::X, 0, 100, 1000, Easing::Linear);
    tween->onEnd([&] { ended = true; });
    loop.run(250);
    tween->stop();
    loop.run(2000);
    EXPECT_DOUBLE_EQ(node->x(), 25);
    EXPECT_FALSE(ended);
}

TEST_F(TweenFixture, TwoTurnsOfRotationReadZeroAtTheEnd) {
    double seen = 0;
    auto spin = animator.tween(*node, NodeProperty::Rotation, 0, 720, 6300, Easing::Linear);
    spin->onEnd([&] { seen = node->rotation(); });
    loop.run(3150);
    EXPECT_NEAR(node->rotation(), 0, 1e-9);  // 360 degrees
    loop.run(100);
    EXPECT_GT(node->rotation(), 0);
    loop.run(3050);
    EXPECT_DOUBLE_EQ(seen, 0);
}

TEST_F(TweenFixture, TweenOfANodeThatIsGoneStopsQuietly) {
    bool ended = false;
    auto tween = animator.tween(*node, NodeProperty::Y, 0, 600, 3000, Easing::QuadInOut);
    tween->onEnd([&] { ended = true; });
    loop.run(100);
    stage.root().destroyChild(*node);
    loop.run(5000);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(tween->running());
    EXPECT_FALSE(animator.busy());
}

TEST_F(TweenFixture, KeepsRunningWhenNobodyHoldsTheHandle) {
    animator.tween(*node, NodeProperty::X, 0, 10, 100, Easing::Linear);
    loop.run(100);
    EXPECT_DOUBLE_EQ(node->x(), 10);
}

TEST_F(TweenFixture, SetterTweenDrivesAnyValue) {
    std::vector<double> values;
    animator.tween([&](double v) { values.push_back(v); }, 0, 1, 30, Easing::Linear);
    loop.run(30);
    EXPECT_EQ(values, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
}

}  // namespace
}  // namespace roulette
