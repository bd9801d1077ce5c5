/*
 * Finds the tile for a dropped chip in one pass, testing overlap with the whole chip but distance
 * from its centre only.
 */
#include "table/DropRule.h"

#include <cmath>

namespace roulette {

std::optional<size_t> DropRule::landingIndex(std::span<const TileShape> tiles, const Rect& chip) {
    const Point centre = centreOf(chip);
    std::optional<size_t> nearest;
    double nearestDistance = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].area.intersects(chip)) {
            continue;
        }
        const double distance =
            std::hypot(centre.x - tiles[i].anchor.x, centre.y - tiles[i].anchor.y);
        // Strictly less, so that the earlier of two equally near tiles stays.
        if (!nearest || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace roulette
