#pragma once

#include <string>
#include <string_view>

#include "platform/display/Point.h"

namespace roulette {

// Turns a line of text into SVG path data, so that pictures need no fonts to be drawn.
class TextOutliner {
  public:
    virtual ~TextOutliner() = default;
    // Path data of `text` at `size` layout units, its inked box centred on `centre`.
    virtual std::string pathData(std::string_view text, double size, Point centre) const = 0;
};

}  // namespace roulette
