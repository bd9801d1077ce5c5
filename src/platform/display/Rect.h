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
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    // Touching edges count as overlap, as in a bounding-box hit test.
    bool intersects(const Rect& other) const {
        return !empty() && !other.empty() && x <= other.right() && other.x <= right() &&
               y <= other.bottom() && other.y <= bottom();
    }
    Rect united(const Rect& other) const {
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
