/*
 * Collects changed rectangles and keeps them few and apart: add() merges a new one with those it
 * meets, and past kMaxRects mergeCheapestPair() joins two and feeds the result back to add().
 */
#include "platform/display/DamageRegion.h"

#include <limits>

namespace roulette {

void DamageRegion::add(const Rect& rect) {
    if (all_ || rect.empty()) {
        return;
    }
    Rect grown = rect;
    // A union can reach rectangles that were clear of it before, so the scan starts again after
    // each merge.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->containsRect(grown)) {
                return;
            }
            if (it->intersects(grown)) {
                grown = grown.united(*it);
                rects_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(grown);
    if (rects_.size() > kMaxRects) {
        mergeCheapestPair();
    }
}

void DamageRegion::clear() {
    rects_.clear();
    all_ = false;
}

bool DamageRegion::intersects(const Rect& rect) const {
    if (all_) {
        return !rect.empty();
    }
    for (const Rect& r : rects_) {
        if (r.intersects(rect)) {
            return true;
        }
    }
    return false;
}

// The pair whose union covers the least area that neither covered.
void DamageRegion::mergeCheapestPair() {
    std::size_t first = 0;
    std::size_t second = 1;
    double cheapest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            // Two 10 by 10 squares 10 apart have a union of 300 and waste 100; 90 apart they waste
            // 900, so the near pair is joined.
            double waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
            if (waste < cheapest) {
                cheapest = waste;
                first = i;
                second = j;
            }
        }
    }
    Rect merged = rects_[first].united(rects_[second]);
    // The higher index goes first, so that the lower one stays valid.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(first));
    // Nine less two leaves seven, so this add() ends with at most eight and does not come back
    // here.
    add(merged);
}

}  // namespace roulette
