#pragma once

namespace roulette {

// The one frame clock: milliseconds since some start. Tweens and timers read only this.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

}  // namespace roulette
