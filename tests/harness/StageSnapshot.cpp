/*
 * Brings up SDL video and a window, draws a stage through the renderer into a surface and writes
 * that surface as a PNG. The renderer is made last and only when the steps before it worked, so
 * its presence is what ok reports and what save checks first.
 */
#include "harness/StageSnapshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <iostream>

#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

namespace roulette {

StageSnapshot::StageSnapshot(const std::string& artDir) {
    // SDL reads this hint when a renderer is created, so it has to be set before the window is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "snapshot: " << SDL_GetError() << '\n';
        return;
    }
    window_ = std::make_unique<SdlWindow>("snapshot", static_cast<int>(Stage::kLayoutWidth),
                                          static_cast<int>(Stage::kLayoutHeight));
    if (window_->ok()) {
        renderer_ = std::make_unique<SdlRenderer>(window_->renderer(), artDir);
    }
}

StageSnapshot::~StageSnapshot() {
    // The renderer was built on the window's SDL renderer, so it has to go first.
    renderer_.reset();
    window_.reset();
}

bool StageSnapshot::ok() const {
    return renderer_ != nullptr;
}

bool StageSnapshot::save(const Stage& stage, const std::string& pngPath) {
    if (!ok()) {
        return false;
    }
    SDL_Surface* surface = renderer_->captureStage(stage, static_cast<int>(stage.width()),
                                                   static_cast<int>(stage.height()));
    if (surface == nullptr) {
        std::cerr << "snapshot: " << SDL_GetError() << '\n';
        return false;
    }
    // The surface is freed below whether or not the file could be written.
    bool saved = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!saved) {
        std::cerr << "snapshot: " << pngPath << ": " << IMG_GetError() << '\n';
    }
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace roulette
