/*
 * A Clock with no fields; it must outlive the server referring to it.
 */
#pragma once

#include "server/core/Clock.h"

namespace roulette::server {

class SystemClock : public Clock {
  public:
    std::int64_t nowMillis() const override;
};

}  // namespace roulette::server
