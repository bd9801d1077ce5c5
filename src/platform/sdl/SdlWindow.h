#pragma once

#include <SDL.h>

#include <string>

namespace roulette {

// The app's resizable window and its renderer. SDL's video must be initialised. With
// ROULETTE_SOFTWARE_RENDERER set, or where no accelerated renderer exists, the software
// renderer draws.
class SdlWindow {
  public:
    SdlWindow(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr && renderer_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    // Window size in window coordinates (pointer events), and in drawn pixels.
    void size(int& width, int& height) const;
    void outputSize(int& width, int& height) const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace roulette
