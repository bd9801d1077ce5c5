#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

namespace roulette {

// Which renderer draws the window. Software: SDL's software renderer straight into the
// window's surface, so that a frame sends only the rectangles that changed. Gpu: the
// accelerated renderer (OpenGL), which shows whole frames. Auto: see SdlWindow.
enum class RendererChoice { Auto, Software, Gpu };

std::optional<RendererChoice> rendererChoiceNamed(std::string_view name);

// The app's resizable window and its renderer. SDL's video must be initialised. Auto takes the
// accelerated renderer where a GPU draws it, and the software one where there is no GPU (no
// DRM render node) or OpenGL is rasterised on the CPU: measured under Xvfb without a GPU, the
// software renderer drawing only what changed costs a fraction of OpenGL on llvmpipe.
// ROULETTE_SOFTWARE_RENDERER set, or no accelerated renderer, gives the software one.
class SdlWindow {
  public:
    SdlWindow(const std::string& title, int width, int height,
              RendererChoice choice = RendererChoice::Auto);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr && renderer_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    // The software renderer drawing into the window's own surface, which keeps its pixels
    // from one frame to the next.
    bool drawsOnSurface() const { return drawsOnSurface_; }
    // Window size in window coordinates (pointer events), and in drawn pixels.
    void size(int& width, int& height) const;
    void outputSize(int& width, int& height) const;

  private:
    void createSoftwareRenderer();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool drawsOnSurface_ = false;
};

}  // namespace roulette
