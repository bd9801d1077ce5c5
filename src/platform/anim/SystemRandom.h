/*
 * Supplies uniform random numbers from a Mersenne Twister seeded once, at construction, from the
 * system's random device.
 */
#pragma once

#include <random>

#include "platform/anim/RandomSource.h"

namespace roulette {

class SystemRandom : public RandomSource {
  public:
    SystemRandom() : engine_(std::random_device{}()) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace roulette
