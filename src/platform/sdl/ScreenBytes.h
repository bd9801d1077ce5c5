#pragma once

#include <SDL.h>

#include <cstddef>

namespace roulette {

// The pixel bytes of `screens` full window images (the renderer's output when it has no
// window), for sizing texture caches to the screen. Never less than a 1024x600 stage's.
inline std::size_t screenBytes(SDL_Renderer* renderer, double screens) {
    int width = 1024;
    int height = 600;
    SDL_Window* window = renderer != nullptr ? SDL_RenderGetWindow(renderer) : nullptr;
    int shownWidth = 0;
    int shownHeight = 0;
    if (window != nullptr) {
        SDL_GetWindowSizeInPixels(window, &shownWidth, &shownHeight);
    } else if (renderer != nullptr) {
        SDL_GetRendererOutputSize(renderer, &shownWidth, &shownHeight);
    }
    if (static_cast<long long>(shownWidth) * shownHeight > static_cast<long long>(width) * height) {
        width = shownWidth;
        height = shownHeight;
    }
    return static_cast<std::size_t>(screens * width * height * 4);
}

}  // namespace roulette
