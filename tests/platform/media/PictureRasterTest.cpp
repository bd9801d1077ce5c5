/*
 * Checks how picture files become SDL surfaces of an asked size, and how their natural size is
 * found. The tests write small SVG and PNG files into a temporary folder, load them and sample
 * single pixels well away from colour borders, where scaling may blend. Natural sizes are checked
 * separately, with a table of SVG opening tags and with tags that give no usable size. Loaded
 * surfaces belong to the caller, so each test frees its own.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/media/PictureRaster.h"
#include "support/TempDir.h"

namespace roulette {
namespace {

struct Rgba {
    Uint8 r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// The pitch counts bytes, so a quarter of it is the row length in 32-bit pixels: with a pitch of
// 160, the point (10, 10) is at index 410. Only 32-bit surfaces may be passed. SDL unpacks the
// channels by the surface's own format, so their order in memory does not matter.
Rgba pixelAt(SDL_Surface* surface, int x, int y) {
    Uint32 pixel = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    Rgba colour{};
    SDL_GetRGBA(pixel, surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

// Left half red, right half blue.
const char* kTwoHalvesSvg = R"(<?xml version="1.0"?>
<!-- two halves -->
<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect x="0" y="0" width="20" height="20" fill="#ff0000"/>
  <rect x="20" y="0" width="20" height="20" fill="#0000ff"/>
</svg>
)";

class PictureRasterTest : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        auto path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string writePng(const std::string& name, int width, int height) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect left{0, 0, width / 2, height};
        // The right part takes the remainder, so an odd width leaves no column unfilled: 7 splits
        // into 3 and 4.
        SDL_Rect right{width / 2, 0, width - width / 2, height};
        SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
        // Filling stores the value without blending, so the alpha of 128 reaches the file as it
        // is.
        SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 128));
        auto path = (dir.path() / name).string();
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        return path;
    }

    TempDir dir;
};

TEST_F(PictureRasterTest, AnSvgIsDrawnAtTheAskedPixelSize) {
    const auto path = write("halves.svg", kTwoHalvesSvg);

    // The last size has another aspect ratio. The picture must be stretched to fill it: the
    // samples at x 30 and 90 would miss a 40 pixel wide picture centred in 120.
    for (auto [width, height] : {std::pair{40, 20}, {400, 200}, {120, 20}}) {
        SDL_Surface* surface = PictureRaster::load(path, width, height);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, width);
        EXPECT_EQ(surface->h, height);
        EXPECT_EQ(pixelAt(surface, width / 4, height / 2), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(surface, width * 3 / 4, height / 2), (Rgba{0, 0, 255, 255}));
        SDL_FreeSurface(surface);
    }
}

TEST_F(PictureRasterTest, APngIsScaledToTheAskedSizeKeepingItsColoursAndAlpha) {
    const auto path = writePng("halves.png", 16, 8);

    SDL_Surface* surface = PictureRaster::load(path, 64, 16);

    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 64);
    EXPECT_EQ(surface->h, 16);
    EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    // The border between the halves moves from x 8 to x 32, so 4 and 60 are far from any blended
    // column.
    EXPECT_EQ(pixelAt(surface, 4, 8), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(surface, 60, 8), (Rgba{0, 0, 255, 128}));
    SDL_FreeSurface(surface);
}

TEST_F(PictureRasterTest, ASizeOfZeroKeepsTheNaturalSize) {
    SDL_Surface* surface = PictureRaster::load(writePng("small.png", 6, 3), 0, 0);

    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 6);
    EXPECT_EQ(surface->h, 3);
    SDL_FreeSurface(surface);
}

TEST_F(PictureRasterTest, AFileThatCannotBeReadGivesNothingAndAMessageNamingIt) {
    // One path does not exist; the other exists but holds no picture data.
    for (const auto& path :
         {(dir.path() / "missing.png").string(), write("garbage.png", "this is no picture")}) {
        ::testing::internal::CaptureStderr();
        SDL_Surface* surface = PictureRaster::load(path, 10, 10);
        const std::string message = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(surface, nullptr) << path;
        // The message must contain the full path, not just say that loading failed.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        int width = 0, height = 0;
        EXPECT_FALSE(PictureRaster::naturalSize(path, width, height)) << path;
    }
}

// The tag is only the start of a document; the test adds a rectangle and the closing tag.
struct SizeCase {
    const char* svgTag;
    int width;
    int height;
};

// Joins the fixture's file helpers with the parameters; each case gets its own folder.
class SvgNaturalSize : public PictureRasterTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SvgNaturalSize, ComesFromWidthAndHeightOrTheViewBox) {
    const auto& [svgTag, width, height] = GetParam();
    const auto path =
        write("picture.svg", std::string(svgTag) + "<rect width='1' height='1'/></svg>");

    int w = 0, h = 0;
    ASSERT_TRUE(PictureRaster::naturalSize(path, w, h)) << svgTag;
    EXPECT_EQ(w, width) << svgTag;
    EXPECT_EQ(h, height) << svgTag;
}

// Fractions round to the nearest pixel, 93.5 to 94 and 40.4 to 40. Percentages give way to the
// viewBox. A missing height follows from the viewBox ratio: 60 * 10 / 30 = 20. At 96 pixels to the
// inch, both 72pt and 1in come to 96.
INSTANTIATE_TEST_SUITE_P(
    Tags, SvgNaturalSize,
    ::testing::Values(
        SizeCase{R"(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="600">)", 1024,
                 600},
        SizeCase{R"(<svg width='93.5px' height='40.4px'>)", 94, 40},
        SizeCase{R"(<svg viewBox="0 0 120 45">)", 120, 45},
        SizeCase{R"(<svg viewBox="-10,-10,300,150" width="100%" height="100%">)", 300, 150},
        SizeCase{R"(<svg width="60" viewBox="0 0 30 10">)", 60, 20},
        SizeCase{R"(<svg height="72pt" width="1in">)", 96, 96},
        SizeCase{R"(<?xml version="1.0"?><!-- x --><svg
                    version="1.1"
                    width="12" height="34">)",
                 12, 34}));

TEST_F(PictureRasterTest, AnSvgWithoutAUsableSizeHasNoNaturalSize) {
    // In turn: no size at all, a width beyond the range of a double, a percentage without a
    // viewBox to fall back on, and an empty viewBox.
    for (const char* tag : {"<svg>", "<svg width='1e999' height='5'>", "<svg width='50%'>",
                            "<svg viewBox='0 0 0 0'>"}) {
        const auto path = write("odd.svg", std::string(tag) + "</svg>");
        int width = 0, height = 0;
        EXPECT_FALSE(PictureRaster::naturalSize(path, width, height)) << tag;
    }
}

TEST_F(PictureRasterTest, ACorruptSvgWithAVeryLongHeadHasNoNaturalSizeAndDoesNotCrash) {
    const std::string junk(60000, '1');
    // The long run sits in a different place each time: the width, blank space in a tag that never
    // closes, the viewBox, and a height with a unit. A valid width beside the overlong height must
    // not be enough.
    for (const std::string& text :
         {"<svg width=\"" + junk + "\" height='5'>", "<svg " + std::string(60000, ' '),
          "<svg viewBox='" + junk + "'>", "<svg width='5' height='" + junk + "px'>"}) {
        const auto path = write("corrupt.svg", text);
        int width = 0, height = 0;
        EXPECT_FALSE(PictureRaster::naturalSize(path, width, height)) << text.substr(0, 20);
    }
}

TEST_F(PictureRasterTest, APngNaturalSizeComesFromItsHeader) {
    // The sides differ widely, so swapped values would show.
    int width = 0, height = 0;
    ASSERT_TRUE(PictureRaster::naturalSize(writePng("wide.png", 300, 7), width, height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 7);
}

}  // namespace
}  // namespace roulette
