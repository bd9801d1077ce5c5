// Draws one text line as the client does (TTF_RenderUTF8_Blended) into a BMP, or compares two
// such BMPs pixel by pixel: built for the desktop and for node, it shows whether the browser's
// SDL2_ttf lays text out as the desktop's (see README.md, "Browser build").
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Returns the exit status: 0 once the BMP is written, 2 if the font, the text or the file fails.
int render(const char* fontFile, int pixelSize, const char* text, const char* bmpFile) {
    TTF_Font* font = TTF_OpenFont(fontFile, pixelSize);
    if (font == nullptr) {
        std::printf("cannot open %s: %s\n", fontFile, TTF_GetError());
        return 2;
    }
    SurfacePtr line(TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}),
                    SDL_FreeSurface);
    // Closed before the result is tested, so that the failing path releases the font too.
    TTF_CloseFont(font);
    // The null test comes first, so SDL_SaveBMP gets only a real surface.
    if (line == nullptr || SDL_SaveBMP(line.get(), bmpFile) != 0) {
        std::printf("cannot draw into %s: %s\n", bmpFile, SDL_GetError());
        return 2;
    }
    std::printf("%s: %dx%d\n", bmpFile, line->w, line->h);
    return 0;
}

// Brings either file to the same byte order, so that compare can set byte against byte whatever
// format the BMP was loaded in. Null if it cannot be read or converted.
SurfacePtr loadRgba(const char* bmpFile) {
    SurfacePtr loaded(SDL_LoadBMP(bmpFile), SDL_FreeSurface);
    if (loaded == nullptr)
        return loaded;
    return {SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
}

int largestChannelDifference(const Uint8* first, const Uint8* second) {
    int largest = 0;
    for (int channel = 0; channel < 4; ++channel)
        largest = std::max(largest, std::abs(first[channel] - second[channel]));
    return largest;
}

// Returns 0 for identical pixels, 1 for a difference and 2 if a file cannot be read, so a caller
// can tell a mismatch from a failed run.
int compare(const char* firstFile, const char* secondFile) {
    SurfacePtr first = loadRgba(firstFile);
    SurfacePtr second = loadRgba(secondFile);
    if (first == nullptr || second == nullptr) {
        std::printf("cannot read: %s\n", SDL_GetError());
        return 2;
    }
    // The loop below uses one x and y for both pictures, so their sizes must agree.
    if (first->w != second->w || first->h != second->h) {
        std::printf("sizes differ: %dx%d and %dx%d\n", first->w, first->h, second->w, second->h);
        return 1;
    }
    long differing = 0;
    int largest = 0;
    for (int y = 0; y < first->h; ++y) {
        for (int x = 0; x < first->w; ++x) {
            // Each picture is addressed with its own pitch, as equal widths do not promise equal
            // row lengths.
            const int difference = largestChannelDifference(
                static_cast<const Uint8*>(first->pixels) + y * first->pitch + x * 4,
                static_cast<const Uint8*>(second->pixels) + y * second->pitch + x * 4);
            // Counts pixels, not channels: (255, 255, 255, 128) against (255, 255, 250, 120) adds
            // one, with a difference of 8.
            differing += difference > 0 ? 1 : 0;
            largest = std::max(largest, difference);
        }
    }
    std::printf("%ld of %d pixels differ, by at most %d\n", differing, first->w * first->h,
                largest);
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // No SDL subsystem is started: surfaces and fonts need no video.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::printf("cannot start SDL2_ttf: %s\n", SDL_GetError());
        return 2;
    }
    // The argument count separates the modes: compare takes three arguments, rendering four.
    if (argc == 4 && std::string_view(argv[1]) == "compare")
        return compare(argv[2], argv[3]);
    if (argc == 5)
        return render(argv[1], std::atoi(argv[2]), argv[3], argv[4]);
    std::printf("usage: text-line FONT PIXELS TEXT OUT.bmp | text-line compare A.bmp B.bmp\n");
    return 2;
}
