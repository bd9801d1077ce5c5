/*
 * Times a number of bare frames, each one copy of a prepared texture and a present, and sums them
 * up through a local FrameStats. The texture is filled once beforehand, so its clear is no part of
 * the timed calls.
 */
#include "platform/sdl/FloorFrame.h"

#include <memory>

namespace roulette {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

using TexturePtr = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;

}  // namespace

FrameStats::Summary FloorFrame::measure(SDL_Renderer* renderer, int count) {
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    TexturePtr picture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width, height),
                       &SDL_DestroyTexture);
    if (!picture) {
        // Without the texture the summary has zero frames rather than times of something else.
        return {};
    }
    SDL_SetRenderTarget(renderer, picture.get());
    SDL_SetRenderDrawColor(renderer, 40, 90, 60, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    // The copy overwrites the window's pixels, with no blending to pay for.
    SDL_SetTextureBlendMode(picture.get(), SDL_BLENDMODE_NONE);
    FrameStats stats;
    for (int i = 0; i < count; ++i) {
        double startMs = FrameStats::monotonicMs();
        double startCpuMs = FrameStats::threadCpuMs();
        SDL_RenderCopy(renderer, picture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer);
        double wallMs = FrameStats::monotonicMs() - startMs;
        stats.add(wallMs, FrameStats::threadCpuMs() - startCpuMs);
        // The rest of the interval is slept outside the timed span: a 4 ms frame leaves 12.67, cut
        // to 12 ms.
        if (wallMs < kFrameMs) {
            SDL_Delay(static_cast<Uint32>(kFrameMs - wallMs));
        }
    }
    return stats.take();
}

}  // namespace roulette
