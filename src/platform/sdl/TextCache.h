#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/display/TextField.h"
#include "platform/sdl/TextureLru.h"

namespace roulette {

// Rendered text lines (white, tinted when drawn) per text, pixel size, weight, wrap width and
// alignment, and the fonts they need. DejaVu Sans is found through fontconfig. The lines'
// pixels are held under a byte limit, the line used longest ago going first; unless a fixed
// limit is set, the limit is a number of screens of the window's current size.
class TextCache {
  public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    static constexpr double kScreensKept = 2;
    static constexpr std::size_t kMaxLines = 1024;

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // wrapWidth 0: one line.
    Line get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align);
    // Width in pixels of text in that font, for the caret.
    int measure(const std::string& text, int pixelSize, bool bold);
    void setByteLimit(std::size_t bytes);
    // Where the font files come from; FontLocator unless set.
    using FontFinder = std::function<std::string(const std::string& family, bool bold)>;
    void setFontFinder(FontFinder finder) { findFont_ = std::move(finder); }

    std::size_t size() const { return lines_.size(); }
    std::size_t bytes() const { return lines_.bytes(); }
    std::size_t byteLimit() const { return lines_.byteLimit(); }

  private:
    TTF_Font* font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<bool, std::string> fontFiles_;
    FontFinder findFont_;
    std::optional<std::size_t> fixedLimit_;
    // Declared after the fonts so that the textures go first.
    TextureLru<Line> lines_;
};

}  // namespace roulette
