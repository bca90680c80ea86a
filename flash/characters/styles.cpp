#include "flash/characters/styles.h"

#include "flash/limits.h"

namespace flash {
namespace {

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

swf::Rgba ReadColor(swf::SwfReader& in, int shapeVersion) {
    return shapeVersion >= 3 ? swf::ReadRgba(in) : swf::ReadRgb(in);
}

std::size_t ReadStyleCount(swf::SwfReader& in, int shapeVersion) {
    std::size_t count = in.U8();
    if (count == 0xFF && shapeVersion >= 2) count = in.U16();
    return count;
}

void ReadGradient(swf::SwfReader& in, int shapeVersion, FillStyle& fill) {
    in.Align();
    fill.spread = static_cast<SpreadMode>(std::min<uint32_t>(in.UBits(2), 2));
    fill.linearRgb = in.UBits(2) == 1;
    int count = int(in.UBits(4));
    for (int i = 0; i < count && in; ++i) {
        GradientStop stop;
        stop.ratio = in.U8();
        stop.color = ReadColor(in, shapeVersion);
        fill.stops.push_back(stop);
    }
}

}  // namespace

FillStyle ReadFillStyle(swf::SwfReader& in, int shapeVersion) {
    FillStyle fill;
    uint8_t type = in.U8();
    switch (type) {
    case kSolid: fill.color = ReadColor(in, shapeVersion); break;
    case kLinear:
    case kRadial:
    case kFocal:
        fill.kind = type == kLinear   ? FillKind::LinearGradient
                    : type == kRadial ? FillKind::RadialGradient
                                      : FillKind::FocalGradient;
        fill.matrix = swf::ReadMatrix(in);
        ReadGradient(in, shapeVersion, fill);
        if (type == kFocal) fill.focalPoint = in.Fixed8();
        break;
    case kRepeatingBitmap:
    case kClippedBitmap:
    case kRepeatingBitmapHard:
    case kClippedBitmapHard:
        fill.kind = FillKind::Bitmap;
        fill.bitmapId = in.U16();
        fill.matrix = swf::ReadMatrix(in);
        fill.repeating = type == kRepeatingBitmap || type == kRepeatingBitmapHard;
        fill.smoothed = type == kRepeatingBitmap || type == kClippedBitmap;
        break;
    default:
        in.Fail();  // an unknown fill type leaves the rest of the record unreadable
        break;
    }
    return fill;
}

bool ReadFillStyles(swf::SwfReader& in, int shapeVersion, std::vector<FillStyle>& out) {
    std::size_t count = ReadStyleCount(in, shapeVersion);
    if (count > limits::kMaxStyles) return false;
    for (std::size_t i = 0; i < count && in; ++i) out.push_back(ReadFillStyle(in, shapeVersion));
    return bool(in);
}

void ReadLineStyleFlags(swf::SwfReader& in, LineStyle& line) {
    line.startCap = static_cast<CapStyle>(std::min<uint32_t>(in.UBits(2), 2));
    line.join = static_cast<JoinStyle>(std::min<uint32_t>(in.UBits(2), 2));
    line.hasFill = in.Flag();
    line.scaleHorizontally = !in.Flag();
    line.scaleVertically = !in.Flag();
    in.UBits(1);  // pixel hinting
    in.UBits(5);  // reserved
    in.UBits(1);  // no-close
    line.endCap = static_cast<CapStyle>(std::min<uint32_t>(in.UBits(2), 2));
    if (line.join == JoinStyle::Miter) line.miterLimit = in.Fixed8();
}

bool ReadLineStyles(swf::SwfReader& in, int shapeVersion, std::vector<LineStyle>& out) {
    std::size_t count = ReadStyleCount(in, shapeVersion);
    if (count > limits::kMaxStyles) return false;
    for (std::size_t i = 0; i < count && in; ++i) {
        LineStyle line;
        line.width = in.U16();
        if (shapeVersion >= 4) {
            ReadLineStyleFlags(in, line);
            if (line.hasFill) {
                line.fill = ReadFillStyle(in, shapeVersion);
                line.color = line.fill.kind == FillKind::Solid ? line.fill.color : swf::Rgba{};
            } else {
                line.color = swf::ReadRgba(in);
            }
        } else {
            line.color = ReadColor(in, shapeVersion);
        }
        out.push_back(line);
    }
    return bool(in);
}

}  // namespace flash
