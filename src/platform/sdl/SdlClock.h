/*
 * Reads animation time from SDL's 64-bit millisecond tick count.
 */
#pragma once

#include <SDL.h>

#include "platform/anim/Clock.h"

namespace roulette {

class SdlClock : public Clock {
  public:
    double nowMs() const override { return static_cast<double>(SDL_GetTicks64()); }
};

}  // namespace roulette
