#pragma once

#include <SDL.h>

#include "platform/display/TextInputHost.h"

namespace roulette {

// Text entry on the desktop (and the soft keyboard where SDL has one).
class SdlTextInput : public TextInputHost {
  public:
    void startTextInput() override { SDL_StartTextInput(); }
    void stopTextInput() override { SDL_StopTextInput(); }
};

}  // namespace roulette
