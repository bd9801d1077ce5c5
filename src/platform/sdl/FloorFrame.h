#pragma once

#include <SDL.h>

#include "platform/sdl/FrameStats.h"

namespace roulette {

// The cheapest frame a window can show, for comparison with the frames the app draws: one copy
// of a full-window texture to the window and a present, at the loop's frame rate.
class FloorFrame {
  public:
    static FrameStats::Summary measure(SDL_Renderer* renderer, int count);
};

}  // namespace roulette
