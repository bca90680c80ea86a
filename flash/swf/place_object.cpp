#include "flash/swf/place_object.h"

namespace flash::swf {
namespace {

enum PlaceFlags : uint8_t {
    kHasClipActions = 0x80,
    kHasClipDepth = 0x40,
    kHasName = 0x20,
    kHasRatio = 0x10,
    kHasColorTransform = 0x08,
    kHasMatrix = 0x04,
    kHasCharacter = 0x02,
    kMove = 0x01,
};

enum PlaceFlags2 : uint8_t {
    kHasVisible = 0x20,
    kHasImage = 0x10,
    kHasClassName = 0x08,
    kHasCacheAsBitmap = 0x04,
    kHasBlendMode = 0x02,
    kHasFilterList = 0x01,
};

enum FilterId : uint8_t {
    kDropShadow = 0,
    kBlur = 1,
    kGlow = 2,
    kBevel = 3,
    kGradientGlow = 4,
    kConvolution = 5,
    kColorMatrix = 6,
    kGradientBevel = 7,
};

}  // namespace

void SkipFilterList(SwfReader& in) {
    int count = in.U8();
    for (int i = 0; i < count && in; ++i) {
        switch (in.U8()) {
        case kDropShadow: in.Skip(23); break;
        case kBlur: in.Skip(9); break;
        case kGlow: in.Skip(15); break;
        case kBevel: in.Skip(27); break;
        case kGradientGlow:
        case kGradientBevel: in.Skip(std::size_t(in.U8()) * 5 + 19); break;
        case kConvolution: {
            std::size_t x = in.U8(), y = in.U8();
            in.Skip(8 + x * y * 4 + 4 + 1);
            break;
        }
        case kColorMatrix: in.Skip(80); break;
        default: in.Fail(); break;
        }
    }
}

namespace {

uint32_t ReadEventFlags(SwfReader& in, int swfVersion) { return swfVersion >= 6 ? in.U32() : in.U16(); }

void ReadClipActions(SwfReader& in, int swfVersion, std::vector<ClipActionRecord>& out) {
    in.U16();                        // reserved
    ReadEventFlags(in, swfVersion);  // all events
    while (in) {
        uint32_t events = ReadEventFlags(in, swfVersion);
        if (events == 0 || !in) break;
        std::size_t size = in.U32();
        ClipActionRecord record;
        record.events = events;
        if (events & kClipKeyPress && size > 0) {
            record.keyCode = in.U8();
            --size;
        }
        record.code = in.Bytes(size);
        if (!in) break;
        out.push_back(record);
    }
}

}  // namespace

std::optional<PlaceObjectRecord> ReadPlaceObject(std::span<const uint8_t> body, int version, int swfVersion) {
    SwfReader in(body);
    PlaceObjectRecord r;
    if (version == 1) {
        r.characterId = in.U16();
        r.depth = in.U16();
        r.matrix = ReadMatrix(in);
        if (in && in.Remaining() > 0) r.colorTransform = ReadColorTransform(in, false);
        if (!in) return std::nullopt;
        return r;
    }
    uint8_t flags = in.U8();
    uint8_t flags2 = version >= 3 ? in.U8() : 0;
    r.depth = in.U16();
    r.move = flags & kMove;
    if (flags2 & kHasClassName || (flags2 & kHasImage && flags & kHasCharacter)) in.String();
    if (flags & kHasCharacter) r.characterId = in.U16();
    if (flags & kHasMatrix) r.matrix = ReadMatrix(in);
    if (flags & kHasColorTransform) r.colorTransform = ReadColorTransform(in, true);
    if (flags & kHasRatio) r.ratio = in.U16();
    if (flags & kHasName) r.name = in.String();
    if (flags & kHasClipDepth) r.clipDepth = in.U16();
    if (!in) return std::nullopt;
    if (flags2 & kHasFilterList) SkipFilterList(in);
    if (flags2 & kHasBlendMode) in.U8();
    if (flags2 & kHasCacheAsBitmap) in.U8();
    if (flags2 & kHasVisible) {
        r.visible = in.U8() != 0;
        in.U32();  // background colour
    }
    // Damage in the optional tail keeps what was read before it.
    if (flags & kHasClipActions && in) ReadClipActions(in, swfVersion, r.clipActions);
    return r;
}

std::optional<int> ReadRemoveObject(std::span<const uint8_t> body, int version) {
    SwfReader in(body);
    if (version == 1) in.U16();  // character id
    int depth = in.U16();
    if (!in) return std::nullopt;
    return depth;
}

}  // namespace flash::swf
