#pragma once

#include <atomic>

#include "server/core/Clock.h"

namespace roulette::server::test {

// A clock that moves only when the test moves it.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t startMs) : now_(startMs) {}

    std::int64_t nowMillis() const override { return now_.load(); }
    void set(std::int64_t ms) { now_.store(ms); }
    void advance(std::int64_t ms) { now_.fetch_add(ms); }

  private:
    std::atomic<std::int64_t> now_;
};

}  // namespace roulette::server::test
