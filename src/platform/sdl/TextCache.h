#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/display/TextField.h"

namespace roulette {

// Rendered text lines (white, tinted when drawn) per text, pixel size, weight, wrap width and
// alignment, and the fonts they need. DejaVu Sans is found through fontconfig.
class TextCache {
  public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextCache(SDL_Renderer* renderer, std::size_t capacity = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // wrapWidth 0: one line.
    Line get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align);
    // Width in pixels of text in that font, for the caret.
    int measure(const std::string& text, int pixelSize, bool bold);
    std::size_t size() const { return lines_.size(); }

  private:
    struct Entry {
        Line line;
        std::uint64_t lastUse;
    };

    TTF_Font* font(int pixelSize, bool bold);
    void evictOldest();

    SDL_Renderer* renderer_;
    std::size_t capacity_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<bool, std::string> fontFiles_;
    std::unordered_map<std::string, Entry> lines_;
    std::uint64_t uses_ = 0;
};

}  // namespace roulette
