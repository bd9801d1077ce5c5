/*
 * Ties a texture to the renderer that made it: the image destroys its texture only while the
 * renderer's life token exists.
 */
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/display/Image.h"

namespace roulette {

// An image held as a render-target texture of the renderer that made it.
class SdlImage : public Image {
  public:
    SdlImage(SDL_Texture* texture, int width, int height, std::weak_ptr<const void> rendererLife)
        : texture_(texture),
          width_(width),
          height_(height),
          rendererLife_(std::move(rendererLife)) {}
    ~SdlImage() override {
        // SDL_DestroyRenderer frees the renderer's textures too, so after it the pointer is stale
        // and must not be destroyed again.
        if (!rendererLife_.expired()) {
            SDL_DestroyTexture(texture_);
        }
    }
    // A copy would destroy the same texture a second time.
    SdlImage(const SdlImage&) = delete;
    SdlImage& operator=(const SdlImage&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* texture() const { return texture_; }

  private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    std::weak_ptr<const void> rendererLife_;
};

}  // namespace roulette
