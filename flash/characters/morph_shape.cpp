#include "flash/characters/morph_shape.h"

#include <algorithm>
#include <cmath>

#include "flash/limits.h"

namespace flash {
namespace {

constexpr std::size_t kMaxBuiltRatios = 64;  // shapes kept per morph before starting over

enum FillType : uint8_t {
    kSolid = 0x00,
    kLinear = 0x10,
    kRadial = 0x12,
    kFocal = 0x13,
    kRepeatingBitmap = 0x40,
    kClippedBitmap = 0x41,
    kRepeatingBitmapHard = 0x42,
    kClippedBitmapHard = 0x43,
};

std::size_t ReadCount(swf::SwfReader& in) {
    std::size_t count = in.U8();
    if (count == 0xFF) count = in.U16();
    return count;
}

void ReadMorphFill(swf::SwfReader& in, FillStyle& a, FillStyle& b) {
    uint8_t type = in.U8();
    switch (type) {
    case kSolid:
        a.color = swf::ReadRgba(in);
        b.color = swf::ReadRgba(in);
        break;
    case kLinear:
    case kRadial:
    case kFocal: {
        a.kind = b.kind = type == kLinear   ? FillKind::LinearGradient
                          : type == kRadial ? FillKind::RadialGradient
                                            : FillKind::FocalGradient;
        a.matrix = swf::ReadMatrix(in);
        b.matrix = swf::ReadMatrix(in);
        uint8_t head = in.U8();
        a.spread = b.spread = static_cast<SpreadMode>(std::min(head >> 6, 2));
        a.linearRgb = b.linearRgb = ((head >> 4) & 3) == 1;
        int count = head & 0x0F;
        for (int i = 0; i < count && in; ++i) {
            GradientStop s, e;
            s.ratio = in.U8();
            s.color = swf::ReadRgba(in);
            e.ratio = in.U8();
            e.color = swf::ReadRgba(in);
            a.stops.push_back(s);
            b.stops.push_back(e);
        }
        if (type == kFocal) {
            a.focalPoint = in.Fixed8();
            b.focalPoint = in.Fixed8();
        }
        break;
    }
    case kRepeatingBitmap:
    case kClippedBitmap:
    case kRepeatingBitmapHard:
    case kClippedBitmapHard:
        a.kind = b.kind = FillKind::Bitmap;
        a.bitmapId = b.bitmapId = in.U16();
        a.matrix = swf::ReadMatrix(in);
        b.matrix = swf::ReadMatrix(in);
        a.repeating = b.repeating = type == kRepeatingBitmap || type == kRepeatingBitmapHard;
        a.smoothed = b.smoothed = type == kRepeatingBitmap || type == kClippedBitmap;
        break;
    default: in.Fail(); break;
    }
}

bool ReadMorphLines(swf::SwfReader& in, int version, MorphShapeDefinition& m) {
    std::size_t count = ReadCount(in);
    if (count > limits::kMaxStyles || count * 10 > in.Remaining()) return false;
    for (std::size_t i = 0; i < count && in; ++i) {
        LineStyle a, b;
        a.width = in.U16();
        b.width = in.U16();
        if (version >= 2) {
            ReadLineStyleFlags(in, a);
            b.startCap = a.startCap;
            b.endCap = a.endCap;
            b.join = a.join;
            b.miterLimit = a.miterLimit;
            b.hasFill = a.hasFill;
            if (a.hasFill) {
                ReadMorphFill(in, a.fill, b.fill);
                a.color = a.fill.color;
                b.color = b.fill.color;
                if (a.fill.kind == FillKind::Solid) a.hasFill = b.hasFill = false;
            } else {
                a.color = swf::ReadRgba(in);
                b.color = swf::ReadRgba(in);
            }
        } else {
            a.color = swf::ReadRgba(in);
            b.color = swf::ReadRgba(in);
        }
        m.startLines.push_back(std::move(a));
        m.endLines.push_back(std::move(b));
    }
    return bool(in);
}

// A SHAPE's records (its fill and line bit counts first) until the end record.
void ReadRecords(swf::SwfReader& in, std::size_t fills, std::size_t lines, std::vector<MorphRecord>& out) {
    in.Align();
    int fillBits = int(in.UBits(4)), lineBits = int(in.UBits(4));
    auto style = [](uint32_t index, std::size_t count) {
        return index == 0 || index > count ? -1 : int(index) - 1;
    };
    while (in) {
        if (out.size() >= limits::kMaxShapeEdges) {
            in.Fail();
            return;
        }
        MorphRecord r;
        if (in.Flag()) {
            r.edge = true;
            bool straight = in.Flag();
            int bits = int(in.UBits(4)) + 2;
            if (straight) {
                if (in.Flag()) {
                    r.dx = in.SBits(bits);
                    r.dy = in.SBits(bits);
                } else if (in.Flag()) {
                    r.dy = in.SBits(bits);
                } else {
                    r.dx = in.SBits(bits);
                }
                r.cx = r.dx / 2;
                r.cy = r.dy / 2;
            } else {
                r.curved = true;
                r.cx = in.SBits(bits);
                r.cy = in.SBits(bits);
                r.dx = r.cx + in.SBits(bits);
                r.dy = r.cy + in.SBits(bits);
            }
        } else {
            uint32_t flags = in.UBits(5);
            if (flags == 0) return;
            if (flags & 0x01) {
                r.moveTo = true;
                int bits = int(in.UBits(5));
                r.x = in.SBits(bits);
                r.y = in.SBits(bits);
            }
            if (flags & 0x02) r.fill0 = style(in.UBits(fillBits), fills);
            if (flags & 0x04) r.fill1 = style(in.UBits(fillBits), fills);
            if (flags & 0x08) r.line = style(in.UBits(lineBits), lines);
            if (flags & 0x10) {  // morphs have one style group
                in.Fail();
                return;
            }
        }
        if (in) out.push_back(r);
    }
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

uint8_t MixByte(uint8_t a, uint8_t b, double t) {
    return uint8_t(std::clamp(std::lround(Mix(a, b, t)), 0L, 255L));
}

swf::Rgba MixColour(swf::Rgba a, swf::Rgba b, double t) {
    return {MixByte(a.r, b.r, t), MixByte(a.g, b.g, t), MixByte(a.b, b.b, t), MixByte(a.a, b.a, t)};
}

swf::Matrix MixMatrix(const swf::Matrix& a, const swf::Matrix& b, double t) {
    return {Mix(a.a, b.a, t), Mix(a.b, b.b, t),   Mix(a.c, b.c, t),
            Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

FillStyle MixFill(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = MixColour(a.color, b.color, t);
    f.matrix = MixMatrix(a.matrix, b.matrix, t);
    f.focalPoint = Mix(a.focalPoint, b.focalPoint, t);
    for (std::size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
        f.stops[i].ratio = MixByte(a.stops[i].ratio, b.stops[i].ratio, t);
        f.stops[i].color = MixColour(a.stops[i].color, b.stops[i].color, t);
    }
    return f;
}

}  // namespace

const ShapeGeometry& MorphShapeDefinition::GeometryAt(int ratio) const {
    ratio = std::clamp(ratio, 0, 65535);
    auto found = built_.find(ratio);
    if (found != built_.end()) return found->second;
    if (built_.size() >= kMaxBuiltRatios) built_.clear();
    double t = ratio / 65535.0;
    ShapeGeometry& g = built_[ratio];
    for (std::size_t i = 0; i < startFills.size() && i < endFills.size(); ++i)
        g.fills.push_back(MixFill(startFills[i], endFills[i], t));
    for (std::size_t i = 0; i < startLines.size() && i < endLines.size(); ++i) {
        LineStyle l = startLines[i];
        l.width = Mix(startLines[i].width, endLines[i].width, t);
        l.color = MixColour(startLines[i].color, endLines[i].color, t);
        l.fill = MixFill(startLines[i].fill, endLines[i].fill, t);
        g.lines.push_back(std::move(l));
    }

    // The end outline has the same edges as the start, with moves where the start
    // moves; its style changes carry no styles.
    EdgeModel model;
    int fill0 = -1, fill1 = -1, line = -1;
    int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    std::size_t j = 0;
    auto endMoves = [&] {
        while (j < endRecords.size() && !endRecords[j].edge) {
            if (endRecords[j].moveTo) {
                ex = endRecords[j].x;
                ey = endRecords[j].y;
            }
            ++j;
        }
    };
    for (const MorphRecord& r : startRecords) {
        if (!r.edge) {
            if (r.moveTo) {
                sx = r.x;
                sy = r.y;
                if (j < endRecords.size() && !endRecords[j].edge) endMoves();
            }
            if (r.fill0 != -2) fill0 = r.fill0;
            if (r.fill1 != -2) fill1 = r.fill1;
            if (r.line != -2) line = r.line;
            continue;
        }
        endMoves();
        if (j >= endRecords.size()) break;
        const MorphRecord& e = endRecords[j++];
        auto mix = [t](int32_t a, int32_t b) { return int32_t(std::lround(Mix(a, b, t))); };
        ShapeEdge edge;
        edge.curved = r.curved || e.curved;
        edge.x0 = mix(sx, ex);
        edge.y0 = mix(sy, ey);
        edge.cx = mix(sx + r.cx, ex + e.cx);
        edge.cy = mix(sy + r.cy, ey + e.cy);
        edge.x1 = mix(sx + r.dx, ex + e.dx);
        edge.y1 = mix(sy + r.dy, ey + e.dy);
        sx += r.dx;
        sy += r.dy;
        ex += e.dx;
        ey += e.dy;
        model.AddEdge(edge, fill0, fill1, line);
    }
    g.layers = model.Finish();
    return g;
}

swf::Rect MorphShapeDefinition::BoundsAt(int ratio) const {
    double t = std::clamp(ratio, 0, 65535) / 65535.0;
    return {Mix(startBounds.xMin, endBounds.xMin, t), Mix(startBounds.xMax, endBounds.xMax, t),
            Mix(startBounds.yMin, endBounds.yMin, t), Mix(startBounds.yMax, endBounds.yMax, t)};
}

std::unique_ptr<MorphShapeDefinition> ReadMorphShape(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    auto m = std::make_unique<MorphShapeDefinition>(in.U16());
    m->startBounds = swf::ReadRect(in);
    m->endBounds = swf::ReadRect(in);
    if (version >= 2) {
        swf::ReadRect(in);  // start edge bounds
        swf::ReadRect(in);  // end edge bounds
        in.U8();            // scaling stroke flags
    }
    std::size_t offset = in.U32();
    std::size_t endStart = body.size() - in.Remaining();
    if (!in || offset > in.Remaining()) return nullptr;
    std::size_t fills = ReadCount(in);
    if (fills > limits::kMaxStyles || fills > in.Remaining()) return nullptr;
    for (std::size_t i = 0; i < fills && in; ++i) {
        FillStyle a, b;
        ReadMorphFill(in, a, b);
        m->startFills.push_back(std::move(a));
        m->endFills.push_back(std::move(b));
    }
    if (!in || !ReadMorphLines(in, version, *m)) return nullptr;
    ReadRecords(in, m->startFills.size(), m->startLines.size(), m->startRecords);
    swf::SwfReader end(body.subspan(endStart + offset));
    ReadRecords(end, m->startFills.size(), m->startLines.size(), m->endRecords);
    return m;
}

}  // namespace flash
