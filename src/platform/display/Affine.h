#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rect.h"

namespace roulette {

// A 2-D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Translate, then rotate (degrees, clockwise on screen), then scale: a display node's map.
    static Affine of(double x, double y, double scaleX, double scaleY, double rotationDegrees);

    // (*this) after other: apply other first.
    Affine operator*(const Affine& other) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine inverted() const;
    Rect mapRect(const Rect& r) const;
    bool axisAligned() const { return b == 0 && c == 0; }
};

}  // namespace roulette
