#pragma once

#include <SDL.h>

#include <optional>

#include "platform/display/DeviceEvents.h"
#include "platform/sdl/DeviceForm.h"

namespace roulette {

// Which key presses are the phone's Back, Home and Menu keys. A phone keeps its own keys and
// takes Escape as Back; a desktop, where each of them ends the session, takes chords nobody
// presses by accident instead of Escape and the context-menu key.
class DeviceKeys {
  public:
    // For --help and the README.
    static constexpr const char* kDesktopHelp =
        "On a desktop the phone's buttons, each of which logs out and closes the app, are\n"
        "  Back = Alt+Left, Home = Alt+Home, Menu = F10 (and a keyboard's own Back and Home\n"
        "  keys). Escape does nothing, and a minimised or hidden window plays on.";

    explicit DeviceKeys(DeviceForm form) : form_(form) {}

    std::optional<DeviceEvent> eventFor(const SDL_Keysym& key) const;

  private:
    DeviceForm form_;
};

}  // namespace roulette
