#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/TextureLru.h"

namespace roulette {

// Picture textures per (file, pixel size), rasterised at the size they are drawn. A file
// that cannot be loaded is remembered as missing so it is reported once. The textures' pixels
// are held under a byte limit, the picture used longest ago going first; unless a fixed limit
// is set, the limit is a number of screens of the window's current size.
class PictureCache {
  public:
    // Draws a picture file at a pixel size into a new surface the caller frees, or nullptr.
    using Rasteriser =
        std::function<SDL_Surface*(const std::string& path, int pixelWidth, int pixelHeight)>;

    static constexpr double kScreensKept = 8;
    static constexpr std::size_t kMaxPictures = 768;

    PictureCache(SDL_Renderer* renderer, std::string artDir);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    SDL_Texture* get(const std::string& picture, int pixelWidth, int pixelHeight);
    // PictureRaster::load unless set: a disk cache keeps rasterised pictures across runs.
    void setRasteriser(Rasteriser rasteriser) { rasteriser_ = std::move(rasteriser); }
    void setByteLimit(std::size_t bytes);

    std::size_t size() const { return textures_.size(); }
    // Pictures drawn into pixels (or read from the disk) because no texture held them.
    std::size_t loads() const { return loads_; }
    std::size_t bytes() const { return textures_.bytes(); }
    std::size_t byteLimit() const { return textures_.byteLimit(); }
    void clear() { textures_.clear(); }

  private:
    struct Entry {
        SDL_Texture* texture;
    };

    SDL_Surface* rasterise(const std::string& picture, int pixelWidth, int pixelHeight);
    void fitLimitToWindow();

    SDL_Renderer* renderer_;
    std::string artDir_;
    Rasteriser rasteriser_;
    std::optional<std::size_t> fixedLimit_;
    TextureLru<Entry> textures_;
    std::size_t loads_ = 0;
};

}  // namespace roulette
