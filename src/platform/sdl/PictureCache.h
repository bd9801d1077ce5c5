#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/PictureDiskCache.h"
#include "platform/sdl/TextureLru.h"

namespace roulette {

// Picture textures per (file, pixel size), rasterised at the size they are drawn. A file
// that cannot be loaded is remembered as missing so it is reported once. The textures' pixels
// are held under a byte limit, the picture used longest ago going first; unless a fixed limit
// is set, the limit is a number of screens of the window's current size.
class PictureCache {
  public:
    static constexpr double kScreensKept = 8;
    static constexpr std::size_t kMaxPictures = 768;

    PictureCache(SDL_Renderer* renderer, std::string artDir);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    SDL_Texture* get(const std::string& picture, int pixelWidth, int pixelHeight);
    // Rasterised pictures are then read from and kept in dir across runs.
    void keepOnDisk(const std::filesystem::path& dir);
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
    std::unique_ptr<PictureDiskCache> disk_;
    std::optional<std::size_t> fixedLimit_;
    TextureLru<Entry> textures_;
    std::size_t loads_ = 0;
};

}  // namespace roulette
