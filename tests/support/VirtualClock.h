#pragma once

#include "platform/anim/Clock.h"

namespace roulette {

// A clock for tests: time moves only when told.
class VirtualClock : public Clock {
  public:
    double nowMs() const override { return now_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

  private:
    double now_ = 0;
};

}  // namespace roulette
