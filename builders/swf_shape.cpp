/*
 * Records drawing calls as style, straight and curved records in twips, then writes them as SWF
 * shape bit fields. Style setters and MoveTo merge into one pending style record, edges store
 * deltas from the pen, and every point widens the bounds. Group 0's styles are written ahead of
 * the records; later groups from NewStyles are written inline at their record.
 */
#include "builders/swf_shape.h"

#include <algorithm>
#include <cmath>

namespace swfbuild {

namespace {
// 1638.4 pixels is 32768 twips divided by 20, the full side of the gradient square.
constexpr double kGradientSquare = 1638.4;  // pixels: the gradient square is 32768 twips wide
}

Matrix Gradient::Horizontal(double x0, double x1) {
    // Scales the square's width onto the span and centres it there. For example, x0 = 0 and x1 =
    // 163.84 give s = 0.1 and tx = 81.92.
    double s = (x1 - x0) / kGradientSquare;
    return {s, 0, 0, s, (x0 + x1) / 2, 0};
}

Matrix Gradient::Circle(double cx, double cy, double radius) {
    double s = 2 * radius / kGradientSquare;
    return {s, 0, 0, s, cx, cy};
}

FillStyle FillStyle::Solid(Rgba c) {
    FillStyle f;
    f.colour = c;
    return f;
}

FillStyle FillStyle::Linear(Gradient g) {
    FillStyle f;
    f.kind = Kind::Linear;
    f.gradient = std::move(g);
    return f;
}

FillStyle FillStyle::Radial(Gradient g) {
    FillStyle f;
    f.kind = Kind::Radial;
    f.gradient = std::move(g);
    return f;
}

FillStyle FillStyle::Focal(Gradient g) {
    FillStyle f;
    f.kind = Kind::Focal;
    f.gradient = std::move(g);
    return f;
}

FillStyle FillStyle::Bitmap(uint16_t id, double x, double y, bool repeat, bool smooth) {
    FillStyle f;
    if (repeat)
        f.kind = smooth ? Kind::RepeatingBitmap : Kind::RepeatingBitmapHard;
    else
        f.kind = smooth ? Kind::ClippedBitmap : Kind::ClippedBitmapHard;
    f.bitmapId = id;
    // Bitmap fill matrices work in twips: scale 20 makes one bitmap pixel one stage pixel.
    f.bitmapMatrix = {20, 0, 0, 20, x, y};
    return f;
}

int ShapeBuilder::AddFill(const FillStyle& fill) {
    // Styles go into the newest group, and the returned index is 1-based within that group, so
    // index 0 stays free to mean no style.
    groups_.back().fills.push_back(fill);
    return static_cast<int>(groups_.back().fills.size());
}

int ShapeBuilder::AddLine(const LineStyle& line) {
    groups_.back().lines.push_back(line);
    return static_cast<int>(groups_.back().lines.size());
}

ShapeBuilder& ShapeBuilder::NewStyles() {
    // groups_ starts with group 0, so the first call makes group 1. A fresh style record marks
    // where that group takes effect.
    groups_.emplace_back();
    records_.push_back({Record::Type::Style});
    records_.back().newStyles = static_cast<int>(groups_.size() - 1);
    return *this;
}

// Consecutive Fill0, Fill1, Line and MoveTo calls update the same plain style record, so Rect's
// chained setters and its MoveTo become one record.
ShapeBuilder::Record& ShapeBuilder::StyleRecord() {
    // A record that brings new styles stays alone, so that the style indices that
    // follow plainly refer to the new arrays.
    if (records_.empty() || records_.back().type != Record::Type::Style || records_.back().newStyles >= 0)
        records_.push_back({Record::Type::Style});
    return records_.back();
}

ShapeBuilder& ShapeBuilder::Fill0(int index) {
    StyleRecord().fill0 = index;
    return *this;
}

ShapeBuilder& ShapeBuilder::Fill1(int index) {
    StyleRecord().fill1 = index;
    return *this;
}

ShapeBuilder& ShapeBuilder::Line(int index) {
    StyleRecord().line = index;
    return *this;
}

void ShapeBuilder::Grow(int x, int y) {
    // The first point sets all four bounds, and later points only widen them; bounds are in twips.
    if (empty_) {
        xMin_ = xMax_ = x;
        yMin_ = yMax_ = y;
        empty_ = false;
        return;
    }
    xMin_ = std::min(xMin_, x);
    xMax_ = std::max(xMax_, x);
    yMin_ = std::min(yMin_, y);
    yMax_ = std::max(yMax_, y);
}

ShapeBuilder& ShapeBuilder::MoveTo(double x, double y) {
    Record& r = StyleRecord();
    r.moveTo = true;
    r.x = penX_ = Twips(x);
    r.y = penY_ = Twips(y);
    Grow(penX_, penY_);
    return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(double x, double y) {
    int tx = Twips(x), ty = Twips(y);
    Record r{Record::Type::Straight};
    // Stores the delta from the pen: going from (10, 10) to (15, 10) pixels stores x = 100 and y =
    // 0 twips.
    r.x = tx - penX_;
    r.y = ty - penY_;
    records_.push_back(r);
    penX_ = tx;
    penY_ = ty;
    Grow(tx, ty);
    return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(double controlX, double controlY, double x, double y) {
    int cx = Twips(controlX), cy = Twips(controlY);
    int tx = Twips(x), ty = Twips(y);
    Record r{Record::Type::Curve};
    r.cx = cx - penX_;
    r.cy = cy - penY_;
    // The anchor delta is taken from the control point, not from the pen. The bounds include the
    // control point, so they can be larger than the drawn curve.
    r.x = tx - cx;
    r.y = ty - cy;
    records_.push_back(r);
    penX_ = tx;
    penY_ = ty;
    Grow(cx, cy);
    Grow(tx, ty);
    return *this;
}

ShapeBuilder& ShapeBuilder::Rect(double x, double y, double w, double h, int fill, int line) {
    // With y pointing down, the edges run right, down, left and up, which is clockwise, so fill 1
    // fills the inside; Fill0(0) clears the outside.
    Fill0(0).Fill1(fill).Line(line).MoveTo(x, y);
    return LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).LineTo(x, y);
}

ShapeBuilder& ShapeBuilder::Ellipse(double cx, double cy, double rx, double ry, int fill, int line) {
    // Eight quadratic arcs, each 45 degrees, with the control point on the tangents' crossing.
    const double step = M_PI / 4;
    // k = 1/cos(22.5°) ≈ 1.082 pushes each control point out to where the tangents at the arc's
    // two ends meet.
    const double k = 1 / std::cos(step / 2);
    Fill0(0).Fill1(fill).Line(line).MoveTo(cx + rx, cy);
    for (int i = 0; i < 8; ++i) {
        double mid = step * i + step / 2, end = step * (i + 1);
        CurveTo(cx + rx * k * std::cos(mid), cy + ry * k * std::sin(mid), cx + rx * std::cos(end),
                cy + ry * std::sin(end));
    }
    return *this;
}

int ShapeBuilder::MaxLineWidth() const {
    int w = 0;
    for (const auto& group : groups_)
        for (const auto& l : group.lines) w = std::max(w, Twips(l.width));
    return w;
}

static void WriteColour(SwfWriter& out, const Rgba& c, int version) {
    // Shape versions 3 and up store RGBA colours; earlier versions store RGB and drop alpha.
    if (version >= 3)
        out.RgbaRecord(c);
    else
        out.Rgb(c);
}

static void WriteGradient(SwfWriter& out, const Gradient& g, bool focal, int version) {
    out.MatrixRecord(g.matrix);
    out.UB(2, static_cast<uint32_t>(g.spread));
    out.UB(2, g.linearRgb ? 1 : 0);
    // The count field has four bits, so any stops after the fifteenth are not written.
    out.UB(4, static_cast<uint32_t>(std::min<size_t>(g.stops.size(), 15)));
    for (size_t i = 0; i < g.stops.size() && i < 15; ++i) {
        out.UI8(g.stops[i].ratio);
        WriteColour(out, g.stops[i].colour, version);
    }
    if (focal) out.Fixed8(g.focalPoint);
}

static void WriteCount(SwfWriter& out, size_t count, int version) {
    // From version 2 on, a count of 255 or more is written as 0xFF followed by a 16-bit count.
    if (count >= 0xFF && version >= 2) {
        out.UI8(0xFF);
        out.UI16(static_cast<uint32_t>(count));
    } else {
        out.UI8(static_cast<uint32_t>(count));
    }
}

static void WriteStyles(SwfWriter& out, const std::vector<FillStyle>& fills,
                        const std::vector<LineStyle>& lines, int version) {
    WriteCount(out, fills.size(), version);
    for (const auto& f : fills) {
        out.UI8(static_cast<uint32_t>(f.kind));
        switch (f.kind) {
        case FillStyle::Kind::Solid: WriteColour(out, f.colour, version); break;
        case FillStyle::Kind::Linear:
        case FillStyle::Kind::Radial:
        case FillStyle::Kind::Focal:
            WriteGradient(out, f.gradient, f.kind == FillStyle::Kind::Focal, version);
            break;
        default:
            out.UI16(f.bitmapId);
            out.MatrixRecord(f.bitmapMatrix);
            break;
        }
    }
    WriteCount(out, lines.size(), version);
    for (const auto& l : lines) {
        out.UI16(static_cast<uint32_t>(Twips(l.width)));
        // Version 4 writes LINESTYLE2 with the start cap and join, then flags and reserved bits,
        // and last the end cap, which reuses capStyle. The miter limit is written only for miter
        // joins, and the colour is always RGBA.
        if (version >= 4) {
            out.UB(2, l.capStyle);
            out.UB(2, l.joinStyle);
            out.UB(1, 0);  // no fill: a plain colour
            out.UB(1, l.noHScale);
            out.UB(1, l.noVScale);
            out.UB(1, 0);  // pixel hinting
            out.UB(5, 0);
            out.UB(1, 0);
            out.UB(2, l.capStyle);
            out.Align();
            if (l.joinStyle == 2) out.Fixed8(l.miterLimit);
            out.RgbaRecord(l.colour);
        } else {
            WriteColour(out, l.colour, version);
        }
    }
}

void ShapeBuilder::WriteWithStyles(SwfWriter& out, int version) const {
    // Group 0 is written before the records, and its sizes set the starting index bit widths in
    // WriteRecords.
    WriteStyles(out, groups_[0].fills, groups_[0].lines, version);
    WriteRecords(out, version, 1);
}

// Glyphs have no style arrays: one fill (index 1), no lines.
void ShapeBuilder::WriteGlyph(SwfWriter& out, int divisor) const { WriteRecords(out, 0, divisor); }

// version 0 writes a glyph: one fill bit, no line bits, no style arrays.
void ShapeBuilder::WriteRecords(SwfWriter& out, int version, int divisor) const {
    auto bitsOf = [](size_t count) { return UnsignedBits(static_cast<uint32_t>(count)); };
    int fillBits = version == 0 ? 1 : bitsOf(groups_[0].fills.size());
    int lineBits = version == 0 ? 0 : bitsOf(groups_[0].lines.size());
    out.Align();
    out.UB(4, fillBits);
    out.UB(4, lineBits);
    // Rounds to the nearest value; with divisor 20, a glyph delta of 14000 twips becomes 700 em
    // units.
    auto scaled = [divisor](int v) {
        return static_cast<int>(std::lround(static_cast<double>(v) / divisor));
    };
    // Each record is copied, so scaling never changes the stored twips.
    for (Record r : records_) {
        r.x = scaled(r.x);
        r.y = scaled(r.y);
        r.cx = scaled(r.cx);
        r.cy = scaled(r.cy);
        switch (r.type) {
        case Record::Type::Style: {
            // Line changes are dropped when there are no line bits, as happens for glyphs.
            bool f0 = r.fill0 >= 0, f1 = r.fill1 >= 0, ln = r.line >= 0 && lineBits > 0;
            // Group 0 was already written ahead of the records, and inline style arrays need
            // version 2 or later.
            bool newStyles = r.newStyles > 0 && version >= 2;
            // A record with no flags set would read as the end-of-shape marker, so empty style
            // records are skipped.
            if (!r.moveTo && !f0 && !f1 && !ln && !newStyles) break;
            out.UB(1, 0);
            out.UB(1, newStyles);
            out.UB(1, ln);
            out.UB(1, f1);
            out.UB(1, f0);
            out.UB(1, r.moveTo);
            if (r.moveTo) {
                int bits = std::max(SignedBits(r.x), SignedBits(r.y));
                out.UB(5, bits);
                out.SB(bits, r.x);
                out.SB(bits, r.y);
            }
            if (f0) out.UB(fillBits, r.fill0);
            if (f1) out.UB(fillBits, r.fill1);
            if (ln) out.UB(lineBits, r.line);
            if (newStyles) {
                const StyleGroup& group = groups_[r.newStyles];
                WriteStyles(out, group.fills, group.lines, version);
                // Records after this one use the new group's bit widths, which are written right
                // after its arrays.
                fillBits = bitsOf(group.fills.size());
                lineBits = bitsOf(group.lines.size());
                out.UB(4, fillBits);
                out.UB(4, lineBits);
            }
            break;
        }
        case Record::Type::Straight: {
            // Needs at least 2 bits because the 4-bit field stores the bit count minus 2.
            int bits = std::max({SignedBits(r.x), SignedBits(r.y), 2});
            out.UB(1, 1);
            out.UB(1, 1);
            out.UB(4, bits - 2);
            // A general line needs both deltas; otherwise one flag picks vertical or horizontal
            // and only one delta is written. A zero-length edge is written as vertical with a
            // delta of 0.
            if (r.x != 0 && r.y != 0) {
                out.UB(1, 1);
                out.SB(bits, r.x);
                out.SB(bits, r.y);
            } else {
                out.UB(1, 0);
                out.UB(1, r.x == 0);  // vertical
                out.SB(bits, r.x == 0 ? r.y : r.x);
            }
            break;
        }
        case Record::Type::Curve: {
            int bits = std::max({SignedBits(r.cx), SignedBits(r.cy), SignedBits(r.x), SignedBits(r.y), 2});
            out.UB(1, 1);
            out.UB(1, 0);
            out.UB(4, bits - 2);
            out.SB(bits, r.cx);
            out.SB(bits, r.cy);
            out.SB(bits, r.x);
            out.SB(bits, r.y);
            break;
        }
        }
    }
    out.UB(6, 0);  // end of shape
    out.Align();
}

}  // namespace swfbuild
