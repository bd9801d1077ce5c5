#pragma once

#include <SDL.h>

#include <cstring>

namespace roulette {

// A phone goes to the background and has Back/Home/Menu keys; a desktop window only minimises.
enum class DeviceForm { Desktop, Phone };

inline DeviceForm currentDeviceForm() {
    const char* platform = SDL_GetPlatform();
    return std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0
               ? DeviceForm::Phone
               : DeviceForm::Desktop;
}

}  // namespace roulette
