#pragma once

#include <SDL.h>

#include <vector>

#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace roulette {

// Shows the stage in the window, drawing only what changed since the last frame. The last
// frame is kept: in the window's surface under the software renderer, which then sends only
// the changed rectangles; in a texture of the window's size under the GPU renderer, which
// is copied whole to the screen.
class SdlPresenter {
  public:
    // A damaged rectangle grows by this many pixels on each side: a picture placed at the
    // nearest whole pixel, or smoothed by a GPU, reaches up to a pixel past its bounds.
    static constexpr int kMarginPixels = 1;

    SdlPresenter(SdlWindow& window, SdlRenderer& renderer);
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // Draws the stage's damage and shows it; false, with nothing drawn or shown, when
    // nothing has changed.
    bool present(Stage& stage);
    // What the last present drew, in pixels.
    const std::vector<SDL_Rect>& drawnRects() const { return drawn_; }
    // The stage's damage in output pixels.
    static std::vector<SDL_Rect> damagedPixels(const Stage& stage, int outputWidth,
                                               int outputHeight);
    // Brings the renderer's current target up to date with the stage where it is damaged,
    // clears the damage and returns the rectangles drawn.
    static std::vector<SDL_Rect> drawDamage(SdlRenderer& renderer, Stage& stage, int outputWidth,
                                            int outputHeight);

  private:
    bool prepareFrameTexture(int width, int height);

    SdlWindow& window_;
    SdlRenderer& renderer_;
    SDL_Texture* frame_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<SDL_Rect> drawn_;
};

}  // namespace roulette
