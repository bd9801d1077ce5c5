/*
 * A clock that stands still until set moves it; the atomic lets other threads read it while it is
 * being changed.
 */
#pragma once

#include <atomic>

#include "server/core/Clock.h"

namespace roulette::server::bench {

class VirtualClock : public Clock {
  public:
    explicit VirtualClock(std::int64_t startMs) : now_(startMs) {}
    std::int64_t nowMillis() const override { return now_.load(); }
    void set(std::int64_t ms) { now_.store(ms); }

  private:
    std::atomic<std::int64_t> now_;
};

}  // namespace roulette::server::bench
