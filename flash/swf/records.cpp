/*
 * Implements the arithmetic on rectangles, matrices and colour transforms, and reads those records
 * and colours from a SwfReader. The composition operators apply the inner operand first, so parent
 * * child maps a point through the child, then the parent. The bit-packed readers align the reader
 * before and after reading, so each record starts and ends on a byte boundary.
 */
#include "flash/swf/records.h"

#include <algorithm>
#include <cmath>

namespace flash::swf {

void Rect::Include(double x, double y) {
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

void Rect::Include(const Rect& other) {
    // Empty rectangles are ignored and an empty target is replaced. Accumulating from Rect::None()
    // with {0,10,0,5} therefore gives exactly {0,10,0,5}.
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    xMin = std::min(xMin, other.xMin);
    xMax = std::max(xMax, other.xMax);
    yMin = std::min(yMin, other.yMin);
    yMax = std::max(yMax, other.yMax);
}

Matrix Matrix::operator*(const Matrix& m) const {
    // Translate(10,0) * Scale(2,2) maps (1,1) to (2,2), then to (12,2).
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

bool Matrix::Invert(Matrix& out) const {
    double det = a * d - b * c;
    // A singular or non-finite matrix leaves out untouched and returns false.
    if (det == 0 || !std::isfinite(det)) return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    // The inverse translation is minus the inverted linear part applied to the old translation.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Rect Matrix::Apply(const Rect& r) const {
    // All four corners are transformed, so rotated or skewed rectangles still get their full
    // bounds.
    double xs[4], ys[4];
    Apply(r.xMin, r.yMin, xs[0], ys[0]);
    Apply(r.xMax, r.yMin, xs[1], ys[1]);
    Apply(r.xMin, r.yMax, xs[2], ys[2]);
    Apply(r.xMax, r.yMax, xs[3], ys[3]);
    return {*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4),
            *std::max_element(ys, ys + 4)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& i) const {
    // Multipliers compose by product; the inner add terms are scaled by the outer multipliers
    // before the outer adds are added.
    return {rm * i.rm,      gm * i.gm,      bm * i.bm,      am * i.am,
            rm * i.ra + ra, gm * i.ga + ga, bm * i.ba + ba, am * i.aa + aa};
}

// Clamps to 0..255, then rounds half away from zero: 300 gives 255 and 127.5 gives 128.
static uint8_t Channel(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

Rgba ColorTransform::Apply(Rgba c) const {
    return {Channel(c.r * rm + ra), Channel(c.g * gm + ga), Channel(c.b * bm + ba), Channel(c.a * am + aa)};
}

Rgba ReadRgb(SwfReader& in) {
    Rgba c;
    c.r = in.U8();
    c.g = in.U8();
    c.b = in.U8();
    return c;
}

Rgba ReadRgba(SwfReader& in) {
    Rgba c = ReadRgb(in);
    c.a = in.U8();
    return c;
}

Rgba ReadArgb(SwfReader& in) {
    Rgba c;
    // In this layout, alpha comes first.
    c.a = in.U8();
    c.r = in.U8();
    c.g = in.U8();
    c.b = in.U8();
    return c;
}

Rect ReadRect(SwfReader& in) { return Rect::Of(ReadSwfRect(in)); }

Matrix ReadMatrix(SwfReader& in) {
    in.Align();
    Matrix m;
    if (in.Flag()) {
        // A missing scale keeps 1 and a missing rotate-skew pair keeps 0; each pair has its own
        // 5-bit width.
        int bits = int(in.UBits(5));
        m.a = in.FBits(bits);
        m.d = in.FBits(bits);
    }
    if (in.Flag()) {
        int bits = int(in.UBits(5));
        m.b = in.FBits(bits);
        m.c = in.FBits(bits);
    }
    // The translation is always present and is in twips.
    int bits = int(in.UBits(5));
    m.tx = in.SBits(bits);
    m.ty = in.SBits(bits);
    in.Align();
    return m;
}

ColorTransform ReadColorTransform(SwfReader& in, bool withAlpha) {
    in.Align();
    ColorTransform t;
    // The add flag is stored before the multiply flag, and one 4-bit width serves every field.
    bool hasAdd = in.Flag();
    bool hasMult = in.Flag();
    int bits = int(in.UBits(4));
    if (hasMult) {
        // Multipliers are 8.8 fixed point: 256 gives 1.0 and 128 gives 0.5.
        t.rm = in.SBits(bits) / 256.0;
        t.gm = in.SBits(bits) / 256.0;
        t.bm = in.SBits(bits) / 256.0;
        if (withAlpha) t.am = in.SBits(bits) / 256.0;
    }
    if (hasAdd) {
        // Add terms are used as stored, in 0-255 units.
        t.ra = in.SBits(bits);
        t.ga = in.SBits(bits);
        t.ba = in.SBits(bits);
        if (withAlpha) t.aa = in.SBits(bits);
    }
    in.Align();
    return t;
}

}  // namespace flash::swf
