/*
 * Does box arithmetic on a position and a size, deriving the right and bottom edges from them. A
 * width or height of zero or less makes a box empty, which intersects, area and united handle as a
 * case of its own.
 */
#pragma once

#include <algorithm>

namespace roulette {

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    // The left and top edges belong to the box, the right and bottom do not: {0, 0, 10, 10}
    // contains (0, 0) but not (10, 5).
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    // Touching edges count as overlap, as in a bounding-box hit test.
    bool intersects(const Rect& other) const {
        return !empty() && !other.empty() && x <= other.right() && other.x <= right() &&
               y <= other.bottom() && other.y <= bottom();
    }
    bool containsRect(const Rect& other) const {
        return other.x >= x && other.y >= y && other.right() <= right() &&
               other.bottom() <= bottom();
    }
    // Empty (zero size) where they do not overlap.
    Rect intersected(const Rect& other) const {
        double left = std::max(x, other.x);
        double top = std::max(y, other.y);
        double w = std::min(right(), other.right()) - left;
        double h = std::min(bottom(), other.bottom()) - top;
        // Boxes that only touch share nothing: {0, 0, 10, 10} and {10, 0, 5, 5} intersect, yet the
        // width here is 10 - 10 = 0.
        return w > 0 && h > 0 ? Rect{left, top, w, h} : Rect{};
    }
    double area() const { return empty() ? 0 : w * h; }
    Rect united(const Rect& other) const {
        // An empty box is left out, since its corner would otherwise stretch the union.
        if (empty()) {
            return other;
        }
        if (other.empty()) {
            return *this;
        }
        double left = std::min(x, other.x);
        double top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left,
                std::max(bottom(), other.bottom()) - top};
    }
};

}  // namespace roulette
