/*
 * Turns text into white textures and keeps them for reuse, along with the fonts that render them.
 * A request is looked up by a key built from all its parameters; on a miss the font is opened or
 * reused, the text is rendered to a surface and uploaded, and the texture joins the LRU, which may
 * push out older ones. Measuring shares the fonts but leaves the kept lines alone.
 */
#include "platform/sdl/TextCache.h"

#include <iostream>

#include "platform/media/FontLocator.h"
#include "platform/sdl/ScreenBytes.h"

namespace roulette {

TextCache::TextCache(SDL_Renderer* renderer)
    : renderer_(renderer), lines_(screenBytes(renderer, kScreensKept), kMaxLines) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::cerr << "roulette: text cannot be drawn: " << TTF_GetError() << '\n';
    }
}

TextCache::~TextCache() {
    // The textures must go while the renderer still exists, so the cache has to be destroyed
    // before it.
    lines_.clear();
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    // The file is looked up once per weight and then shared by all sizes, so a finder set later
    // has no effect on a weight already looked up.
    auto file = fontFiles_.find(bold);
    if (file == fontFiles_.end()) {
        std::string found =
            findFont_ ? findFont_("DejaVu Sans", bold) : FontLocator::find("DejaVu Sans", bold);
        file = fontFiles_.emplace(bold, std::move(found)).first;
    }
    TTF_Font* opened = TTF_OpenFont(file->second.c_str(), pixelSize);
    if (opened == nullptr) {
        std::cerr << "roulette: cannot open font " << file->second << ": " << TTF_GetError()
                  << '\n';
    }
    // A null font is kept too: a size that failed to open is reported once and not tried again.
    fonts_.emplace(key, opened);
    return opened;
}

// The returned texture still belongs to the cache: a later get or a lower byte limit may destroy
// it, so use it at once and don't free it.
TextCache::Line TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                               TextAlign align) {
    if (text.empty() || pixelSize <= 0) {
        return {};
    }
    // Size 20, bold, wrap width 120 and an alignment of value 1 give the text, the separator, then
    // 20b1201.
    std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? 'b' : 'r') +
                      std::to_string(wrapWidth) + static_cast<char>('0' + static_cast<int>(align));
    if (const Line* kept = lines_.find(key)) {
        return *kept;
    }
    TTF_Font* f = font(pixelSize, bold);
    if (f == nullptr) {
        return {};
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (wrapWidth > 0) {
        // Alignment is a setting of the font, which other lines share, so it is set again before
        // each wrapped rendering.
        TTF_SetFontWrappedAlign(f, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, wrapWidth);
    } else {
        surface = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (surface == nullptr) {
        return {};
    }
    Line line{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (line.texture == nullptr) {
        return {};
    }
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    // The window may have been resized since the last new line, so the limit is worked out afresh
    // before inserting.
    if (!fixedLimit_) {
        lines_.setByteLimit(screenBytes(renderer_, kScreensKept));
    }
    // Four bytes a pixel: a 200x30 line counts 24000. The newest entry survives trimming, so the
    // texture returned is still alive.
    lines_.insert(key, line, static_cast<std::size_t>(line.width) * line.height * 4);
    return line;
}

int TextCache::measure(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* f = pixelSize > 0 ? font(pixelSize, bold) : nullptr;
    int width = 0;
    int height = 0;
    // Zero stands for failure as well as for empty text.
    if (f == nullptr || text.empty() || TTF_SizeUTF8(f, text.c_str(), &width, &height) != 0) {
        return 0;
    }
    return width;
}

void TextCache::setByteLimit(std::size_t bytes) {
    fixedLimit_ = bytes;
    lines_.setByteLimit(bytes);
}

}  // namespace roulette
