/*
 * Draws into a memory surface through SDL's software renderer, so tests can render, read pixels
 * and save pictures without a window. The constructor builds surface, SDL renderer and SdlRenderer
 * in turn, each only if the one before it succeeded. A failure leaves renderer_ null, which ok
 * reports; callers must check it first, since the other methods dereference renderer_.
 */
#include "board/SoftwareCanvas.h"

#include <SDL_image.h>

#include <vector>

namespace roulette {

SoftwareCanvas::SoftwareCanvas(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) {
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (sdl_ != nullptr) {
        renderer_ = std::make_unique<SdlRenderer>(sdl_, ROULETTE_ASSET_DIR "/art");
    }
}

SoftwareCanvas::~SoftwareCanvas() {
    // The order matters: the wrapper goes before the SDL renderer it draws with, and that goes
    // before the surface it draws on.
    renderer_.reset();
    if (sdl_ != nullptr) {
        SDL_DestroyRenderer(sdl_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns 0 for a failed read or a point outside the image, which looks the same as a fully
// transparent black pixel. Rows follow one another in the vector: in an image 196 wide, (98, 65)
// is entry 65 * 196 + 98 = 12838. Each call reads the whole image.
std::uint32_t SoftwareCanvas::pixel(const Image& image, int x, int y) {
    std::vector<std::uint32_t> argb;
    if (!renderer_->readPixels(image, argb) || x < 0 || y < 0 || x >= image.width() ||
        y >= image.height()) {
        return 0;
    }
    return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) +
                static_cast<std::size_t>(x)];
}

bool SoftwareCanvas::savePng(const Stage& stage, const std::string& path) {
    SDL_Surface* shot = renderer_->captureStage(stage, static_cast<int>(stage.width()),
                                                static_cast<int>(stage.height()));
    if (shot == nullptr) {
        return false;
    }
    // IMG_SavePNG returns 0 on success; the captured surface is freed in either case.
    bool saved = IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return saved;
}

}  // namespace roulette
