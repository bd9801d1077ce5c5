#pragma once

#include <functional>
#include <string>

struct SDL_Surface;

namespace roulette {

// Turns picture files into pixels at the size they are shown: SVG is rasterised at that size,
// PNG is scaled to it.
class PictureRaster {
  public:
    // A new ARGB8888 surface of pixelWidth x pixelHeight (the caller frees it), or nullptr with
    // a message naming the file. A size of 0 or less keeps the picture's natural size.
    static SDL_Surface* load(const std::string& path, int pixelWidth, int pixelHeight);

    // The size the picture was drawn at: an SVG's width and height (or its viewBox), a PNG's
    // header. False if the file cannot tell.
    static bool naturalSize(const std::string& path, int& width, int& height);
    // The natural size of a picture named from ARTDIR, in the form layouts ask for it.
    static std::function<bool(const std::string& picture, double& width, double& height)>
    naturalSizes(std::string artDir);
};

}  // namespace roulette
