#pragma once

#include <SDL.h>

#include "platform/display/TextInputHost.h"

namespace roulette {

// Text entry on the desktop (and the soft keyboard where SDL has one). Whether the keyboard is
// up is known only later on a phone (SDL_IsScreenKeyboardShown lags the request), so the
// support decides.
class SdlTextInput : public TextInputHost {
  public:
    void startTextInput() override { SDL_StartTextInput(); }
    void stopTextInput() override { SDL_StopTextInput(); }
    bool showsScreenKeyboard() const override { return SDL_HasScreenKeyboardSupport() == SDL_TRUE; }
};

}  // namespace roulette
