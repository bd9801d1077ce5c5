#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace roulette {

// Picture textures per (file, pixel size), rasterised at the size they are drawn. A file
// that cannot be loaded is remembered as missing so it is reported once.
class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, std::string artDir, std::size_t capacity = 768);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    SDL_Texture* get(const std::string& picture, int pixelWidth, int pixelHeight);
    std::size_t size() const { return entries_.size(); }
    void clear();

  private:
    struct Entry {
        SDL_Texture* texture;
        std::uint64_t lastUse;
    };

    void evictOldest();

    SDL_Renderer* renderer_;
    std::string artDir_;
    std::size_t capacity_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t uses_ = 0;
};

}  // namespace roulette
