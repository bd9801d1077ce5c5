/*
 * Turns the stage's damage into pixel rectangles, redraws those and shows the result. A window
 * drawn through its surface is updated in place. Otherwise the drawing goes into a kept texture,
 * which is then copied whole to the screen; if that texture cannot be made, the stage is drawn
 * directly and in full.
 */
#include "platform/sdl/SdlPresenter.h"

#include <algorithm>

namespace roulette {

namespace {

// Text drawn for the first time may reach past what was known of it: that is damage found
// while drawing, drawn in a further pass.
constexpr int kMaxPasses = 3;

}  // namespace

SdlPresenter::SdlPresenter(SdlWindow& window, SdlRenderer& renderer)
    : window_(window), renderer_(renderer) {
}

SdlPresenter::~SdlPresenter() {
    if (frame_ != nullptr) {
        SDL_DestroyTexture(frame_);
    }
}

std::vector<SDL_Rect> SdlPresenter::damagedPixels(const Stage& stage, int outputWidth,
                                                  int outputHeight) {
    const DamageRegion& damage = stage.damage();
    if (damage.all()) {
        return {{0, 0, outputWidth, outputHeight}};
    }
    double sx = outputWidth / stage.width();
    double sy = outputHeight / stage.height();
    SDL_Rect output{0, 0, outputWidth, outputHeight};
    std::vector<SDL_Rect> rects;
    for (const Rect& r : damage.rects()) {
        // Scaled by 1.5, a rectangle at x 10 of width 5 spans 15 to 22.5, is widened to 15 to 23,
        // and with the margin starts at 14 with width 10.
        SDL_Rect pixels = SdlRenderer::outwardRect({r.x * sx, r.y * sy, r.w * sx, r.h * sy});
        pixels = {pixels.x - kMarginPixels, pixels.y - kMarginPixels, pixels.w + 2 * kMarginPixels,
                  pixels.h + 2 * kMarginPixels};
        SDL_Rect inside{};
        if (SDL_IntersectRect(&pixels, &output, &inside) == SDL_TRUE) {
            rects.push_back(inside);
        }
    }
    return rects;
}

std::vector<SDL_Rect> SdlPresenter::drawDamage(SdlRenderer& renderer, Stage& stage, int outputWidth,
                                               int outputHeight) {
    std::vector<SDL_Rect> drawn;
    for (int pass = 0; pass < kMaxPasses && !stage.damage().empty(); ++pass) {
        std::vector<SDL_Rect> rects = damagedPixels(stage, outputWidth, outputHeight);
        // Cleared before drawing, so that damage reported by the drawing itself survives into the
        // next pass. What the last pass reports stays on the stage for the next present.
        stage.damage().clear();
        for (const SDL_Rect& rect : rects) {
            renderer.drawStageArea(stage, outputWidth, outputHeight, rect);
        }
        drawn.insert(drawn.end(), rects.begin(), rects.end());
    }
    return drawn;
}

bool SdlPresenter::prepareFrameTexture(int width, int height) {
    if (frame_ != nullptr && frameWidth_ == width && frameHeight_ == height) {
        return false;
    }
    if (frame_ != nullptr) {
        SDL_DestroyTexture(frame_);
    }
    frame_ = SDL_CreateTexture(window_.renderer(), SDL_PIXELFORMAT_ARGB8888,
                               SDL_TEXTUREACCESS_TARGET, width, height);
    // The size is noted even when creation failed; the null frame_ alone makes the next call try
    // again.
    frameWidth_ = width;
    frameHeight_ = height;
    return true;
}

bool SdlPresenter::present(Stage& stage) {
    drawn_.clear();
    if (stage.damage().empty()) {
        return false;
    }
    SDL_Renderer* sdl = window_.renderer();
    int width = 0;
    int height = 0;
    window_.outputSize(width, height);
    bool onSurface = window_.drawsOnSurface();
    if (!onSurface && prepareFrameTexture(width, height)) {
        // A new texture holds no earlier frame, so everything must be drawn into it.
        stage.damage().addAll();
    }
    if (!onSurface && frame_ == nullptr) {
        SDL_SetRenderTarget(sdl, nullptr);
        renderer_.drawStage(stage, width, height);
        stage.damage().clear();
        drawn_.push_back({0, 0, width, height});
        SDL_RenderPresent(sdl);
        return true;
    }
    SDL_SetRenderTarget(sdl, onSurface ? nullptr : frame_);
    drawn_ = drawDamage(renderer_, stage, width, height);
    if (onSurface) {
        // SDL may still hold queued drawing commands; they must reach the surface before its
        // rectangles are sent.
        SDL_RenderFlush(sdl);
        SDL_UpdateWindowSurfaceRects(window_.window(), drawn_.data(),
                                     static_cast<int>(drawn_.size()));
        return true;
    }
    // The window has to be the target again before the frame is copied to it.
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_RenderCopy(sdl, frame_, nullptr, nullptr);
    SDL_RenderPresent(sdl);
    return true;
}

}  // namespace roulette
