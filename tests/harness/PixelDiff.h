/*
 * Compares two pixel vectors index by index and gathers the differences into one value, which the
 * stream operator turns into a sentence for a test's message. The count decides how the rest is
 * read: at zero the printed text leaves out the box and the channel difference.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace roulette {

// How two equally sized ARGB pictures differ: how many pixels, by how much in the worst
// channel, and where.
struct PixelDiff {
    std::size_t count = 0;
    int largest = 0;
    int left = 0;
    int top = 0;
    // The box is inclusive on both ends, so right at -1 against left at 0 marks it as empty.
    int right = -1;
    int bottom = -1;

    static PixelDiff of(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                        int width) {
        PixelDiff diff;
        // Without equal sizes and a positive width no position can be worked out, so the larger
        // size stands as the count and the box stays empty.
        if (a.size() != b.size() || width <= 0) {
            diff.count = std::max(a.size(), b.size());
            diff.largest = 255;
            return diff;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) {
                continue;
            }
            // With a width of 4, index 6 is x 2, y 1.
            int x = static_cast<int>(i % static_cast<std::size_t>(width));
            int y = static_cast<int>(i / static_cast<std::size_t>(width));
            // The first difference seeds the box; min against the initial 0 would otherwise pin
            // left and top to the edge.
            if (diff.count++ == 0) {
                diff.left = diff.right = x;
                diff.top = diff.bottom = y;
            }
            diff.left = std::min(diff.left, x);
            diff.right = std::max(diff.right, x);
            diff.top = std::min(diff.top, y);
            diff.bottom = std::max(diff.bottom, y);
            // Alpha counts like the colours: 0xFF102030 against 0xFF102530 gives 5.
            for (int shift = 0; shift < 32; shift += 8) {
                int ca = static_cast<int>((a[i] >> shift) & 0xFF);
                int cb = static_cast<int>((b[i] >> shift) & 0xFF);
                diff.largest = std::max(diff.largest, std::abs(ca - cb));
            }
        }
        return diff;
    }
};

inline std::ostream& operator<<(std::ostream& out, const PixelDiff& diff) {
    if (diff.count == 0) {
        return out << "no pixel differs";
    }
    return out << diff.count << " pixels differ, by up to " << diff.largest << ", within x "
               << diff.left << ".." << diff.right << " y " << diff.top << ".." << diff.bottom;
}

}  // namespace roulette
