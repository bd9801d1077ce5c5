/*
 * Computes eased values by scaling elapsed time to a fraction of the duration and applying a curve
 * to the change. ease() picks the curve and handles the ends, so the curves never divide by a zero
 * duration.
 */
#include "platform/anim/Easing.h"

#include <algorithm>
#include <array>

namespace roulette {

namespace {

using Curve = double (*)(double t, double b, double c, double d);

double linear(double t, double b, double c, double d) {
    return c * t / d + b;
}

double quadOut(double t, double b, double c, double d) {
    t /= d;
    return -c * t * (t - 2) + b;
}

// Time runs from 0 to 2 here; both halves meet at c / 2 when t is 1.
double quadInOut(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) {
        return c / 2 * t * t + b;
    }
    --t;
    return -c / 2 * (t * (t - 2) - 1) + b;
}

// Four parabolas that touch b + c where they join; the second dips to 75% of the change.
double bounceOut(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) {
        return c * (7.5625 * t * t) + b;
    }
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + 0.75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + 0.9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + 0.984375) + b;
}

// Indexed by Easing.
constexpr std::array<Curve, 4> kCurves{linear, quadOut, quadInOut, bounceOut};

}  // namespace

double ease(Easing easing, double t, double b, double c, double d) {
    if (d <= 0 || t >= d) {
        return b + c;
    }
    // The enum value is the index, so kCurves must keep the order of Easing.
    return kCurves[static_cast<std::size_t>(easing)](std::max(t, 0.0), b, c, d);
}

}  // namespace roulette
