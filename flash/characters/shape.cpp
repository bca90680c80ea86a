#include "flash/characters/shape.h"

#include <memory>

#include "flash/limits.h"

namespace flash {
namespace {

// Walks SHAPERECORDs, tracking the pen and the current styles, and feeds the
// edge model. Style indexes in the file are 1-based within the current group.
class ShapeRecordReader {
public:
    ShapeRecordReader(swf::SwfReader& in, int shapeVersion, ShapeGeometry& out, bool withStyles)
        : in_(in), version_(shapeVersion), out_(out), withStyles_(withStyles) {}

    bool Read() {
        if (withStyles_) {
            if (!ReadFillStyles(in_, version_, out_.fills)) return false;
            if (!ReadLineStyles(in_, version_, out_.lines)) return false;
            groupFillCount_ = out_.fills.size();
            groupLineCount_ = out_.lines.size();
        } else {
            groupFillCount_ = 1;
        }
        in_.Align();
        fillBits_ = int(in_.UBits(4));
        lineBits_ = int(in_.UBits(4));
        while (in_) {
            if (in_.Flag()) {
                if (!ReadEdge()) break;
            } else if (!ReadStyleChange()) {
                break;
            }
        }
        out_.layers = model_.Finish();
        return bool(in_);
    }

private:
    int Fill(uint32_t index) const {
        if (index == 0 || index > groupFillCount_) return -1;
        return int(fillBase_ + index - 1);
    }
    int Line(uint32_t index) const {
        if (index == 0 || index > groupLineCount_) return -1;
        return int(lineBase_ + index - 1);
    }

    // False at the end record.
    bool ReadStyleChange() {
        uint32_t flags = in_.UBits(5);
        if (flags == 0) return false;
        bool newStyles = flags & 0x10, lineChange = flags & 0x08, fill1Change = flags & 0x04,
             fill0Change = flags & 0x02, moveTo = flags & 0x01;
        if (moveTo) {
            int bits = int(in_.UBits(5));
            x_ = in_.SBits(bits);
            y_ = in_.SBits(bits);
        }
        if (fill0Change) fill0_ = Fill(in_.UBits(fillBits_));
        if (fill1Change) fill1_ = Fill(in_.UBits(fillBits_));
        if (lineChange) line_ = Line(in_.UBits(lineBits_));
        if (newStyles && withStyles_ && version_ >= 2) {
            fillBase_ = out_.fills.size();
            lineBase_ = out_.lines.size();
            if (!ReadFillStyles(in_, version_, out_.fills) || !ReadLineStyles(in_, version_, out_.lines)) {
                in_.Fail();
                return false;
            }
            groupFillCount_ = out_.fills.size() - fillBase_;
            groupLineCount_ = out_.lines.size() - lineBase_;
            fill0_ = fill1_ = line_ = -1;
            model_.NewGroup();
            in_.Align();
            fillBits_ = int(in_.UBits(4));
            lineBits_ = int(in_.UBits(4));
        }
        return true;
    }

    bool ReadEdge() {
        if (model_.EdgeCount() >= limits::kMaxShapeEdges) {
            in_.Fail();
            return false;
        }
        ShapeEdge e;
        e.x0 = x_;
        e.y0 = y_;
        bool straight = in_.Flag();
        int bits = int(in_.UBits(4)) + 2;
        if (straight) {
            int32_t dx = 0, dy = 0;
            if (in_.Flag()) {
                dx = in_.SBits(bits);
                dy = in_.SBits(bits);
            } else if (in_.Flag()) {
                dy = in_.SBits(bits);
            } else {
                dx = in_.SBits(bits);
            }
            x_ += dx;
            y_ += dy;
        } else {
            e.curved = true;
            e.cx = x_ + in_.SBits(bits);
            e.cy = y_ + in_.SBits(bits);
            x_ = e.cx + in_.SBits(bits);
            y_ = e.cy + in_.SBits(bits);
        }
        e.x1 = x_;
        e.y1 = y_;
        if (!in_) return false;
        model_.AddEdge(e, fill0_, fill1_, line_);
        return true;
    }

    swf::SwfReader& in_;
    int version_;
    ShapeGeometry& out_;
    bool withStyles_;
    EdgeModel model_;
    int fillBits_ = 0, lineBits_ = 0;
    std::size_t fillBase_ = 0, lineBase_ = 0;
    std::size_t groupFillCount_ = 0, groupLineCount_ = 0;
    int fill0_ = -1, fill1_ = -1, line_ = -1;
    int32_t x_ = 0, y_ = 0;
};

}  // namespace

bool ReadShapeWithStyle(swf::SwfReader& in, int shapeVersion, ShapeGeometry& out) {
    return ShapeRecordReader(in, shapeVersion, out, true).Read();
}

bool ReadGlyphShape(swf::SwfReader& in, ShapeGeometry& out) {
    return ShapeRecordReader(in, 1, out, false).Read();
}

std::unique_ptr<ShapeDefinition> ReadShape(std::span<const uint8_t> body, int shapeVersion) {
    swf::SwfReader in(body);
    auto shape = std::make_unique<ShapeDefinition>(in.U16());
    shape->bounds = swf::ReadRect(in);
    if (shapeVersion >= 4) {
        swf::ReadRect(in);  // edge bounds
        in.U8();            // winding rule and stroke scaling flags
    }
    if (!in) return nullptr;
    // A shape cut short still shows the outlines read before the damage.
    ReadShapeWithStyle(in, shapeVersion, shape->geometry);
    return shape;
}

}  // namespace flash
