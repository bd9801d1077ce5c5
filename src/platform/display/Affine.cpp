/*
 * Builds, combines and inverts 2-D maps, and finds the bounds of a mapped rectangle.
 */
#include "platform/display/Affine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace roulette {

Affine Affine::of(double x, double y, double scaleX, double scaleY, double rotationDegrees) {
    // Without rotation b and c are exactly 0, which axisAligned() tests for.
    if (rotationDegrees == 0) {
        return {scaleX, 0, 0, scaleY, x, y};
    }
    double radians = rotationDegrees * std::numbers::pi / 180.0;
    double cos = std::cos(radians);
    double sin = std::sin(radians);
    return {cos * scaleX, sin * scaleX, -sin * scaleY, cos * scaleY, x, y};
}

Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverted() const {
    double det = a * d - b * c;
    // A scale of 0 cannot be undone; the all-zero map sends every point to the origin instead of
    // dividing by zero.
    if (det == 0) {
        return {0, 0, 0, 0, 0, 0};
    }
    Affine inv{d / det, -b / det, -c / det, a / det, 0, 0};
    // The offset is undone in the scaled-back space: for scale 2 and tx 10, inv.a is 0.5 and
    // inv.tx is -5, so 30 goes back to 10.
    inv.tx = -(inv.a * tx + inv.c * ty);
    inv.ty = -(inv.b * tx + inv.d * ty);
    return inv;
}

// A turned rectangle is no longer upright, so the result is the upright box around its four mapped
// corners.
Rect Affine::mapRect(const Rect& r) const {
    Point corners[] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                       apply({r.right(), r.bottom()})};
    double left = corners[0].x;
    double right = corners[0].x;
    double top = corners[0].y;
    double bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace roulette
