#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/display/Point.h"
#include "platform/display/Rect.h"

namespace roulette {

// What the drop rule needs of a bet tile: where a chip on it lies and where it counts as over it.
struct TileShape {
    Point anchor;
    Rect area;
};

// Where a dropped chip lands: among the tiles whose area overlaps the chip's bounding rectangle,
// the one whose anchor is nearest to the chip's centre; on equal distances the first in the list.
class DropRule {
  public:
    // `tiles` in registration order; the index of the winner, or nullopt when none overlaps.
    static std::optional<size_t> landingIndex(std::span<const TileShape> tiles, const Rect& chip);
    static Point centreOf(const Rect& rect) { return {rect.x + rect.w / 2, rect.y + rect.h / 2}; }
};

}  // namespace roulette
