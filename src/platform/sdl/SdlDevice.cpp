/*
 * Carries out the app's device requests with single SDL calls, and passes an exit request to the
 * handler given at construction.
 */
#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

#include <iostream>

namespace roulette {

void SdlDevice::keepAwake(bool awake) {
    awake_ = awake;
    awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void SdlDevice::requestLandscape() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
}

bool SdlDevice::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::cerr << "roulette: cannot open " << url << ": " << SDL_GetError() << '\n';
        return false;
    }
    return true;
}

void SdlDevice::exitApp() {
    // With an empty handler, an exit request does nothing.
    if (quit_) {
        quit_();
    }
}

}  // namespace roulette
