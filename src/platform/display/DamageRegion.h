#pragma once

#include <cstddef>
#include <vector>

#include "platform/display/Rect.h"

namespace roulette {

// The parts of a drawing that changed since it was last brought up to date: a few rectangles,
// merged where they overlap and when they grow too many, or the whole drawing.
class DamageRegion {
  public:
    static constexpr std::size_t kMaxRects = 8;

    void add(const Rect& rect);
    void addAll() { all_ = true; }
    void clear();

    bool empty() const { return !all_ && rects_.empty(); }
    bool all() const { return all_; }
    // Meaningless when all().
    const std::vector<Rect>& rects() const { return rects_; }
    bool intersects(const Rect& rect) const;

  private:
    void mergeCheapestPair();

    std::vector<Rect> rects_;
    bool all_ = false;
};

}  // namespace roulette
