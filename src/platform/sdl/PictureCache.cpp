/*
 * Hands out textures of pictures at an exact pixel size, drawing each when it is not held and
 * keeping it in a bounded cache. A miss goes through rasterise(), is uploaded to the renderer and
 * is entered even when it failed, so while that entry is kept later requests get the same null
 * without another try.
 */
#include "platform/sdl/PictureCache.h"

#include "platform/media/PictureRaster.h"
#include "platform/sdl/ScreenBytes.h"

namespace roulette {

PictureCache::PictureCache(SDL_Renderer* renderer, std::string artDir)
    : renderer_(renderer),
      artDir_(std::move(artDir)),
      textures_(screenBytes(renderer, kScreensKept), kMaxPictures) {
}

void PictureCache::setByteLimit(std::size_t bytes) {
    fixedLimit_ = bytes;
    textures_.setByteLimit(bytes);
}

SDL_Texture* PictureCache::get(const std::string& picture, int pixelWidth, int pixelHeight) {
    std::string key =
        picture + '@' + std::to_string(pixelWidth) + 'x' + std::to_string(pixelHeight);
    if (const Entry* kept = textures_.find(key)) {
        return kept->texture;
    }
    SDL_Texture* texture = nullptr;
    std::size_t bytes = 0;
    if (SDL_Surface* surface = rasterise(picture, pixelWidth, pixelHeight)) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        // Read before the surface is freed; at four bytes a pixel, 100x50 counts as 20000.
        bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
        SDL_FreeSurface(surface);
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Done on each miss, before inserting, so the limit follows a resized window; a limit set
    // through setByteLimit() turns this off.
    fitLimitToWindow();
    textures_.insert(key, Entry{texture}, texture != nullptr ? bytes : 0);
    return texture;
}

SDL_Surface* PictureCache::rasterise(const std::string& picture, int pixelWidth, int pixelHeight) {
    ++loads_;
    std::string path = artDir_ + "/" + picture;
    return rasteriser_ ? rasteriser_(path, pixelWidth, pixelHeight)
                       : PictureRaster::load(path, pixelWidth, pixelHeight);
}

void PictureCache::fitLimitToWindow() {
    if (!fixedLimit_) {
        textures_.setByteLimit(screenBytes(renderer_, kScreensKept));
    }
}

}  // namespace roulette
