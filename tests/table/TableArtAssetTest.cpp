/*
 * Renders the table's SVG at the size TableGeometry reports and samples pixels to see that the
 * drawing and the geometry agree. One picture pixel equals one geometry unit and both start at 0,
 * so cell coordinates are used directly as pixel positions.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "table/TableGeometry.h"
#include "table/WheelNumbers.h"

namespace roulette {
namespace {

struct Rgb {
    int r;
    int g;
    int b;
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Gives an empty pointer when opening, rendering or converting fails, leaving the SDL error for
// the caller to print. Otherwise the caller owns the surface.
SurfacePtr loadTablePicture(const Rect& size) {
    SDL_RWops* file = SDL_RWFromFile(ROULETTE_ASSET_DIR "/art/table.svg", "rb");
    if (!file) {
        return {nullptr, SDL_FreeSurface};
    }
    SDL_Surface* loaded =
        IMG_LoadSizedSVG_RW(file, static_cast<int>(size.w), static_cast<int>(size.h));
    // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
    SDL_RWclose(file);
    if (!loaded) {
        return {nullptr, SDL_FreeSurface};
    }
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which pixelAt relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return {rgba, SDL_FreeSurface};
}

// Rows are pitch bytes apart, which may exceed width * 4. Fractions are cut off, and the point
// must lie inside the surface.
Rgb pixelAt(SDL_Surface* surface, double x, double y) {
    const auto* row =
        static_cast<const Uint8*>(surface->pixels) + static_cast<int>(y) * surface->pitch;
    const Uint8* p = row + static_cast<int>(x) * 4;
    return {p[0], p[1], p[2]};
}

// The committed picture must match the geometry the tiles are placed by.
TEST(TableArtAsset, ShowsEachNumberCellInItsColourWhereTheGeometryPutsIt) {
    const TableGeometry geometry;
    const SurfacePtr picture = loadTablePicture(geometry.bounds());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    for (unsigned number = 0; number <= WheelNumbers::kDoubleZero; ++number) {
        const Rect cell = geometry.cell(WheelNumbers::numberKey(number))->rect;
        // Seven pixels in from the corner is past the border line, on the cell's fill.
        const Rgb c = pixelAt(picture.get(), cell.x + 7, cell.y + 7);
        switch (WheelNumbers::colorOf(number)) {
            case NumberColor::Red:
                EXPECT_TRUE(c.r > 150 && c.g < 60 && c.b < 60) << number;
                break;
            case NumberColor::Black:
                EXPECT_TRUE(c.r < 40 && c.g < 40 && c.b < 40) << number;
                break;
            case NumberColor::Green:
                EXPECT_TRUE(c.g > 100 && c.r < 60 && c.b < 100) << number;
                break;
        }
        const Rgb lineLeft = pixelAt(picture.get(), cell.x, cell.y + cell.h / 4);
        EXPECT_GT(lineLeft.r, 150) << "gold line left of " << number;
    }
}

}  // namespace
}  // namespace roulette
