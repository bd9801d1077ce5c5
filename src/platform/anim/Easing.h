#pragma once

namespace roulette {

enum class Easing { Linear, QuadOut, QuadInOut, BounceOut };

// Penner's equations: t elapsed, b start, c change, d duration; t is clamped to [0, d].
double ease(Easing easing, double t, double b, double c, double d);

}  // namespace roulette
