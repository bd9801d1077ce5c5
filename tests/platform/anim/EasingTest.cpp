/*
 * Compares ease() with curves written out separately as fractions of the change, then with single
 * values worked out by hand. Each curve runs from 0 to 1, and the test scales it by the change and
 * adds the start. Times outside the duration are checked as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Easing.h"

namespace roulette {
namespace {

// Penner's curves written out as fractions of the change, u = t / d.
double linearCurve(double u) {
    return u;
}
double quadOutCurve(double u) {
    return u * (2 - u);
}
double quadInOutCurve(double u) {
    return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
}
// Four arcs of one parabola, each shifted along and lifted. As 2.75 squared is 7.5625, the first
// reaches 1 at u = 1 / 2.75, where the second also starts at 0.25 + 0.75 = 1.
double bounceOutCurve(double u) {
    const double n = 7.5625;
    if (u < 1 / 2.75) {
        return n * u * u;
    }
    if (u < 2 / 2.75) {
        return n * std::pow(u - 1.5 / 2.75, 2) + 0.75;
    }
    if (u < 2.5 / 2.75) {
        return n * std::pow(u - 2.25 / 2.75, 2) + 0.9375;
    }
    return n * std::pow(u - 2.625 / 2.75, 2) + 0.984375;
}

struct CurveCase {
    Easing easing;
    double (*curve)(double);
    const char* name;
};

class EasingCurves : public testing::TestWithParam<CurveCase> {};

TEST_P(EasingCurves, FollowPennersEquationsFromStartToEnd) {
    const CurveCase& c = GetParam();
    // A start other than zero shows up a curve that forgets to add it.
    const double start = -204;
    const double change = 70;
    const double duration = 1000;
    for (int step = 0; step <= 40; ++step) {
        double t = duration * step / 40;
        EXPECT_NEAR(ease(c.easing, t, start, change, duration),
                    start + change * c.curve(t / duration), 1e-9)
            << c.name << " at " << t;
    }
    EXPECT_DOUBLE_EQ(ease(c.easing, duration, start, change, duration), start + change);
    // Time past the end holds the final value, and negative time holds the start.
    EXPECT_DOUBLE_EQ(ease(c.easing, 2 * duration, start, change, duration), start + change);
    EXPECT_DOUBLE_EQ(ease(c.easing, -5, start, change, duration), start);
}

INSTANTIATE_TEST_SUITE_P(All, EasingCurves,
                         testing::Values(CurveCase{Easing::Linear, linearCurve, "linear"},
                                         CurveCase{Easing::QuadOut, quadOutCurve, "quadOut"},
                                         CurveCase{Easing::QuadInOut, quadInOutCurve, "quadInOut"},
                                         CurveCase{Easing::BounceOut, bounceOutCurve,
                                                   "bounceOut"}));

TEST(Easing, KnownValuesOfTheCurves) {
    EXPECT_DOUBLE_EQ(ease(Easing::QuadOut, 500, 2, -2, 1000), 0.5);  // 2 (1 - t)^2 at t = 0.5
    EXPECT_DOUBLE_EQ(ease(Easing::QuadInOut, 1500, 0, 600, 3000), 300);
    // u = 0.5 lies in the second arc: 0.125 squared is 0.015625, plus 0.75. Below, u = 0.8 lies in
    // the third: 0.05 squared plus 0.9375 is 0.94.
    EXPECT_NEAR(ease(Easing::BounceOut, 500, 0, 1, 1000), 0.765625, 1e-12);
    EXPECT_NEAR(ease(Easing::BounceOut, 800, 0, 1, 1000), 0.94, 1e-12);
}

TEST(Easing, ZeroDurationJumpsToTheEnd) {
    // t / d would be 0 / 0 here, so the end, 3 + 4, has to be given without dividing.
    EXPECT_DOUBLE_EQ(ease(Easing::QuadOut, 0, 3, 4, 0), 7);
}

}  // namespace
}  // namespace roulette
