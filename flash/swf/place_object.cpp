/*
 * Parses PlaceObject, PlaceObject2 and PlaceObject3 bodies into a PlaceObjectRecord, with their
 * filter lists and clip actions, and RemoveObject bodies into a depth. Each reader wraps the body
 * in a SwfReader and tests it after groups of reads, treating a failed reader as a damaged tag.
 * ReadPlaceObject reads fields in the fixed order that the flag bytes select. ReadFilterList and
 * ReadClipActions append entries until their count or terminator is reached, or until the reader
 * fails.
 */
#include "flash/swf/place_object.h"

namespace flash::swf {
namespace {

// After kMove, the fields these bits announce are read from the lowest bit upward: character,
// matrix, colour transform, ratio, name, clip depth and, last, clip actions.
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

// This second flag byte exists only in version 3. Apart from the class name and image, its tail
// fields are also read from the lowest bit upward: filters, blend mode, cache, visibility,
// background.
enum PlaceFlags2 : uint8_t {
    kHasOpaqueBackground = 0x40,
    kHasVisible = 0x20,
    kHasImage = 0x10,
    kHasClassName = 0x08,
    kHasCacheAsBitmap = 0x04,
    kHasBlendMode = 0x02,
    kHasFilterList = 0x01,
};

}  // namespace

BlendMode ToBlendMode(uint8_t value) {
    // Bytes 0 and 1, and anything above 14, map to Normal; bytes 2 to 14 cast straight to the
    // enum.
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

namespace {

// The flag byte that ends drop shadow, glow and bevel records: inner, knockout,
// composite source, then (bevels) on top, then the pass count.
void ReadFilterFlags(SwfReader& in, Filter& f, bool hasOnTop) {
    // With no onTop bit, 0xA3 sets inner and composite source with 3 passes. With onTop, 0x93 sets
    // inner and onTop with 3 passes.
    uint8_t flags = in.U8();
    f.inner = flags & 0x80;
    f.knockout = flags & 0x40;
    f.compositeSource = flags & 0x20;
    if (hasOnTop) {
        f.onTop = flags & 0x10;
        f.passes = flags & 0x0F;
    } else {
        f.passes = flags & 0x1F;
    }
}

}  // namespace

std::vector<Filter> ReadFilterList(SwfReader& in) {
    std::vector<Filter> filters;
    // The count is one byte, and the loop ends early once the reader fails.
    int count = in.U8();
    for (int i = 0; i < count && in; ++i) {
        Filter f;
        uint8_t kind = in.U8();
        switch (kind) {
        case uint8_t(FilterKind::DropShadow):
        case uint8_t(FilterKind::Glow):
            f.color = ReadRgba(in);
            f.blurX = in.Fixed16();
            f.blurY = in.Fixed16();
            // Only a drop shadow stores an angle and distance, so a glow keeps the defaults of 0.
            if (kind == uint8_t(FilterKind::DropShadow)) {
                f.angle = in.Fixed16();
                f.distance = in.Fixed16();
            }
            f.strength = in.Fixed8();
            ReadFilterFlags(in, f, false);
            break;
        case uint8_t(FilterKind::Blur): {
            f.blurX = in.Fixed16();
            f.blurY = in.Fixed16();
            // The pass count sits in the top five bits: byte 0x18 gives 3 passes.
            f.passes = in.U8() >> 3;
            break;
        }
        case uint8_t(FilterKind::Bevel):
            // The lit side's colour comes first: a bevel at 45 degrees shows it on
            // the top-left edges.
            f.highlight = ReadRgba(in);
            f.color = ReadRgba(in);
            f.blurX = in.Fixed16();
            f.blurY = in.Fixed16();
            f.angle = in.Fixed16();
            f.distance = in.Fixed16();
            f.strength = in.Fixed8();
            ReadFilterFlags(in, f, true);
            break;
        case uint8_t(FilterKind::GradientGlow):
        case uint8_t(FilterKind::GradientBevel): {
            std::size_t n = in.U8();
            // Each entry needs a 4-byte colour and a 1-byte ratio, so n of 10 needs 50 bytes. If
            // they don't fit, the reader fails before anything is allocated, and the failed reader
            // then ends the list.
            if (n * 5 > in.Remaining()) {
                in.Fail();
                break;
            }
            for (std::size_t k = 0; k < n; ++k) f.gradientColors.push_back(ReadRgba(in));
            for (std::size_t k = 0; k < n; ++k) f.gradientRatios.push_back(in.U8());
            f.blurX = in.Fixed16();
            f.blurY = in.Fixed16();
            f.angle = in.Fixed16();
            f.distance = in.Fixed16();
            f.strength = in.Fixed8();
            ReadFilterFlags(in, f, true);
            break;
        }
        case uint8_t(FilterKind::Convolution): {
            f.matrixX = in.U8();
            f.matrixY = in.U8();
            f.divisor = in.Float();
            f.bias = in.Float();
            std::size_t n = std::size_t(f.matrixX) * f.matrixY;
            // Each matrix value is a 4-byte float, so a 3 by 3 kernel needs 36 bytes.
            if (n * 4 > in.Remaining()) {
                in.Fail();
                break;
            }
            for (std::size_t k = 0; k < n; ++k) f.matrix.push_back(in.Float());
            f.defaultColor = ReadRgba(in);
            uint8_t flags = in.U8();
            f.clamp = flags & 0x02;
            f.preserveAlpha = flags & 0x01;
            break;
        }
        case uint8_t(FilterKind::ColorMatrix):
            // There is no size check here; running out of bytes fails the reader, which drops this
            // filter and ends the list.
            for (int k = 0; k < 20; ++k) f.matrix.push_back(in.Float());
            break;
        // The length of a record depends on its kind, so an unknown kind fails the reader and no
        // later filter can be located.
        default: in.Fail(); break;
        }
        // A filter whose read failed is dropped; kind is set only on filters that are kept.
        if (!in) break;
        f.kind = static_cast<FilterKind>(kind);
        filters.push_back(std::move(f));
    }
    return filters;
}

namespace {

// SWF 6 and later store 32-bit event flags, earlier versions 16-bit ones.
uint32_t ReadEventFlags(SwfReader& in, int swfVersion) { return swfVersion >= 6 ? in.U32() : in.U16(); }

void ReadClipActions(SwfReader& in, int swfVersion, std::vector<ClipActionRecord>& out) {
    in.U16();                        // reserved
    // The union of all events is skipped, because each record carries its own flags.
    ReadEventFlags(in, swfVersion);  // all events
    while (in) {
        uint32_t events = ReadEventFlags(in, swfVersion);
        // Event flags of zero end the list.
        if (events == 0 || !in) break;
        std::size_t size = in.U32();
        ClipActionRecord record;
        record.events = events;
        // The key code byte is counted in the record size, so it is subtracted before the code is
        // taken.
        if (events & kClipKeyPress && size > 0) {
            record.keyCode = in.U8();
            --size;
        }
        record.code = in.Bytes(size);
        // A record whose code runs past the body is dropped and ends the list.
        if (!in) break;
        out.push_back(record);
    }
}

}  // namespace

std::optional<PlaceObjectRecord> ReadPlaceObject(std::span<const uint8_t> body, int version, int swfVersion) {
    SwfReader in(body);
    PlaceObjectRecord r;
    // Version 1 has no flags: it holds character, depth and matrix, then a colour transform
    // without alpha only if bytes remain.
    if (version == 1) {
        r.characterId = in.U16();
        r.depth = in.U16();
        r.matrix = ReadMatrix(in);
        if (in && in.Remaining() > 0) r.colorTransform = ReadColorTransform(in, false);
        if (!in) return std::nullopt;
        return r;
    }
    uint8_t flags = in.U8();
    // Version 2 has no second byte, so 0 turns every version 3 field off.
    uint8_t flags2 = version >= 3 ? in.U8() : 0;
    r.depth = in.U16();
    r.move = flags & kMove;
    // The class name string is read and discarded only to reach the fields after it.
    if (flags2 & kHasClassName || (flags2 & kHasImage && flags & kHasCharacter)) in.String();
    if (flags & kHasCharacter) r.characterId = in.U16();
    if (flags & kHasMatrix) r.matrix = ReadMatrix(in);
    if (flags & kHasColorTransform) r.colorTransform = ReadColorTransform(in, true);
    if (flags & kHasRatio) r.ratio = in.U16();
    if (flags & kHasName) r.name = in.String();
    if (flags & kHasClipDepth) r.clipDepth = in.U16();
    // Damage anywhere up to here drops the whole record.
    if (!in) return std::nullopt;
    if (flags2 & kHasFilterList) r.filters = ReadFilterList(in);
    if (flags2 & kHasBlendMode) r.blendMode = ToBlendMode(in.U8());
    if (flags2 & kHasCacheAsBitmap) r.cacheAsBitmap = in.U8() != 0;
    if (flags2 & kHasVisible) r.visible = in.U8() != 0;
    if (flags2 & kHasOpaqueBackground) r.opaqueBackground = ReadRgba(in);
    // A failure in any tail read clears only the background; filters and the other fields already
    // read stay.
    if (!in) r.opaqueBackground.reset();
    // Damage in the optional tail keeps what was read before it.
    if (flags & kHasClipActions && in) ReadClipActions(in, swfVersion, r.clipActions);
    return r;
}

std::optional<int> ReadRemoveObject(std::span<const uint8_t> body, int version) {
    SwfReader in(body);
    // The character id of version 1 is skipped, so only the depth is returned.
    if (version == 1) in.U16();  // character id
    int depth = in.U16();
    if (!in) return std::nullopt;
    return depth;
}

}  // namespace flash::swf
