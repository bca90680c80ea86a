#pragma once
// The small records that tags share: colours, rectangles, matrices and colour
// transforms, with the arithmetic the display list needs on them.
#include <cstdint>

#include "flash/swf/swf_reader.h"
#include "util/swf_header.h"

namespace flash::swf {

// Lengths and coordinates of the format are in twips.
inline constexpr double kTwipsPerPixel = 20.0;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// In twips (1/20 pixel).
struct Rect {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // The starting value for accumulating bounds: includes nothing.
    static Rect None() { return {1e300, -1e300, 1e300, -1e300}; }
    bool Empty() const { return xMax < xMin || yMax < yMin; }
    double Width() const { return xMax - xMin; }
    double Height() const { return yMax - yMin; }
    void Include(double x, double y);
    void Include(const Rect& other);
    bool Contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }

    static Rect Of(const SwfRect& r) {
        return {double(r.xMin), double(r.xMax), double(r.yMin), double(r.yMax)};
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (tx, ty in twips).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // this applied after `inner`: (this * inner)(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const;
    bool Invert(Matrix& out) const;
    void Apply(double x, double y, double& outX, double& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    Rect Apply(const Rect& r) const;  // bounds of the transformed rectangle
    bool operator==(const Matrix&) const = default;
};

// colour' = colour * mult + add, per channel (add in 0-255 units).
struct ColorTransform {
    double rm = 1, gm = 1, bm = 1, am = 1;
    double ra = 0, ga = 0, ba = 0, aa = 0;

    ColorTransform operator*(const ColorTransform& inner) const;  // this after inner
    Rgba Apply(Rgba c) const;
    bool IsIdentity() const { return *this == ColorTransform{}; }
    bool operator==(const ColorTransform&) const = default;
};

Rgba ReadRgb(SwfReader& in);
Rgba ReadRgba(SwfReader& in);
Rgba ReadArgb(SwfReader& in);
Rect ReadRect(SwfReader& in);
Matrix ReadMatrix(SwfReader& in);
ColorTransform ReadColorTransform(SwfReader& in, bool withAlpha);

}  // namespace flash::swf
