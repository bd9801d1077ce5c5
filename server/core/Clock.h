#pragma once

#include <cstdint>

namespace roulette::server {

// Milliseconds since the Unix epoch. Every time the server reads comes from a Clock, so that tests
// can run whole games on a virtual one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMillis() const = 0;
};

}  // namespace roulette::server
