#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "art/TextOutliner.h"

namespace roulette {

// Glyph outlines of one font face, read with FreeType, unhinted.
class FreeTypeOutliner : public TextOutliner {
  public:
    explicit FreeTypeOutliner(const std::string& fontFile);
    ~FreeTypeOutliner() override;
    FreeTypeOutliner(const FreeTypeOutliner&) = delete;
    FreeTypeOutliner& operator=(const FreeTypeOutliner&) = delete;

    std::string pathData(std::string_view text, double size, Point centre) const override;

    // The file of the installed font that best matches a fontconfig pattern.
    static std::string findFont(const std::string& pattern);

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace roulette
