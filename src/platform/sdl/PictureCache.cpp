#include "platform/sdl/PictureCache.h"

#include "platform/media/PictureRaster.h"

namespace roulette {

PictureCache::PictureCache(SDL_Renderer* renderer, std::string artDir, std::size_t capacity)
    : renderer_(renderer), artDir_(std::move(artDir)), capacity_(capacity) {
}

PictureCache::~PictureCache() {
    clear();
}

void PictureCache::clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    entries_.clear();
}

SDL_Texture* PictureCache::get(const std::string& picture, int pixelWidth, int pixelHeight) {
    std::string key =
        picture + '@' + std::to_string(pixelWidth) + 'x' + std::to_string(pixelHeight);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    if (entries_.size() >= capacity_) {
        evictOldest();
    }
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface =
            PictureRaster::load(artDir_ + "/" + picture, pixelWidth, pixelHeight)) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    entries_.emplace(key, Entry{texture, ++uses_});
    return texture;
}

void PictureCache::evictOldest() {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.lastUse < oldest->second.lastUse) {
            oldest = it;
        }
    }
    if (oldest != entries_.end()) {
        if (oldest->second.texture != nullptr) {
            SDL_DestroyTexture(oldest->second.texture);
        }
        entries_.erase(oldest);
    }
}

}  // namespace roulette
