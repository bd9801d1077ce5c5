/*
 * Smoke test of SDL2, SDL2_ttf, SDL2_image and libsodium built with Emscripten. It renders a text
 * line and an SVG to surfaces and looks for visible pixels in them, then draws both in a window if
 * the page offers a canvas. Each check prints its result, and the exit status is 0 only if all
 * that ran have passed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <sodium.h>

#include <cstdio>
#include <memory>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

bool check(bool passed, const char* what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAILED", what);
    if (!passed)
        std::printf("  SDL says: %s\n", SDL_GetError());
    return passed;
}

// True if some pixel is not fully transparent; a null surface, from a failed rendering, counts as
// empty.
bool hasInk(SDL_Surface* surface) {
    if (surface == nullptr)
        return false;
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0),
                      SDL_FreeSurface);
    const auto* bytes = static_cast<const Uint8*>(pixels->pixels);
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            // RGBA32 puts alpha in the fourth byte on every platform. Rows are pitch bytes apart:
            // with a pitch of 384, the alpha of x 2, y 1 is byte 384 + 8 + 3 = 395.
            if (bytes[y * pixels->pitch + x * 4 + 3] != 0)
                return true;
        }
    }
    return false;
}

SurfacePtr renderText() {
    TTF_Font* font = TTF_OpenFont("/font.ttf", 32);
    if (font == nullptr)
        return {nullptr, SDL_FreeSurface};
    SurfacePtr text(TTF_RenderUTF8_Blended(font, "Faites vos jeux", SDL_Color{255, 215, 0, 255}),
                    SDL_FreeSurface);
    // The rendered surface has its own pixels and outlives the font.
    TTF_CloseFont(font);
    return text;
}

SurfacePtr renderPicture() {
    return {IMG_LoadSizedSVG_RW(SDL_RWFromFile("/picture.svg", "rb"), 96, 96), SDL_FreeSurface};
}

bool hasCanvas() {
    return EM_ASM_INT({ return Module['canvas'] ? 1 : 0; }) != 0;
}

// Needs both surfaces non-null. Success means that the textures were made; the canvas is not read
// back.
bool showOnCanvas(SDL_Surface* text, SDL_Surface* picture) {
    SDL_Window* window = SDL_CreateWindow("web-smoke", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 480, 160, 0);
    if (window == nullptr)
        return false;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr)
        return false;
    SDL_SetRenderDrawColor(renderer, 0, 80, 40, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* textTexture = SDL_CreateTextureFromSurface(renderer, text);
    SDL_Texture* pictureTexture = SDL_CreateTextureFromSurface(renderer, picture);
    // Each target has its surface's own size, so nothing is scaled. The 96-pixel picture ends at x
    // 112, left of the text at 120.
    const SDL_Rect textPlace{120, 60, text->w, text->h};
    const SDL_Rect picturePlace{16, 32, picture->w, picture->h};
    SDL_RenderCopy(renderer, textTexture, nullptr, &textPlace);
    SDL_RenderCopy(renderer, pictureTexture, nullptr, &picturePlace);
    SDL_RenderPresent(renderer);
    return textTexture != nullptr && pictureTexture != nullptr;
}

}  // namespace

int main() {
    bool passed = check(sodium_init() >= 0, "sodium_init");
    // Without a page (under node) SDL's browser video cannot start; the drawing is checked
    // on surfaces alone.
    const bool canvas = hasCanvas();
    // &= does not short-circuit, so the later checks still run and report after a failure.
    passed &= check(SDL_Init(canvas ? SDL_INIT_VIDEO : 0) == 0, "SDL_Init");
    passed &= check(TTF_Init() == 0, "TTF_Init");
    SurfacePtr text = renderText();
    passed &= check(hasInk(text.get()), "a text line through SDL2_ttf and freetype");
    SurfacePtr picture = renderPicture();
    // hasInk comes first because it rejects null before the width is read.
    passed &=
        check(hasInk(picture.get()) && picture->w == 96, "an SVG through IMG_LoadSizedSVG_RW");
    // passed also guarantees that both surfaces exist, which showOnCanvas relies on.
    if (canvas && passed)
        passed &= check(showOnCanvas(text.get(), picture.get()), "the canvas");
    std::printf("%s\n", passed ? "web-smoke passed" : "web-smoke failed");
    return passed ? 0 : 1;
}
