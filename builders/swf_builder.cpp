/*
 * Assembles SWF movie bytes tag by tag. TimelineBuilder appends each tag to tags_ through Tag,
 * which picks a short or long record header, and ShowFrame counts frames_. SwfBuilder adds
 * character definitions, each taking the next id from nextId_ and returning it. DefineFont records
 * fonts in fonts_, which DefineText searches, so a font must be defined before any text that uses
 * it. DefineBits writes JPEGTables once, tracked by jpegTablesWritten_. Bytes wraps the tags with
 * the stage rectangle, frame rate, frame count and End tag, then optionally compresses everything
 * after the header with zlib or LZMA.
 */
#include "builders/swf_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <lzma.h>
#include <zlib.h>

#include "builders/swf_jpeg.h"

namespace swfbuild {

std::string ZlibCompress(std::string_view data) {
    // compressBound gives the worst-case output size, so one compress2 call always has room;
    // compress2 then overwrites size with the bytes actually produced.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    // Shrink the buffer from the bound to the real compressed length.
    out.resize(size);
    return out;
}

namespace {

// LZMA as the "ZWS" files carry it: the 5 property bytes, then the raw stream
// (the ".lzma" header's 8-byte size field is left out).
std::string LzmaCompress(std::string_view data) {
    lzma_options_lzma options;
    // Preset 6 fills in the dictionary and literal/position settings that become the 5 property
    // bytes.
    lzma_lzma_preset(&options, 6);
    lzma_stream strm = LZMA_STREAM_INIT;
    // The alone encoder emits the ".lzma" layout: 5 property bytes, an 8-byte uncompressed size,
    // then the raw stream.
    if (lzma_alone_encoder(&strm, &options) != LZMA_OK) throw std::runtime_error("lzma encoder failed");
    // One lzma_code call must finish into this fixed buffer; if it runs out of room the call does
    // not return LZMA_STREAM_END and the function throws instead of growing the buffer.
    std::string out(data.size() + data.size() / 2 + 1024, '\0');
    strm.next_in = reinterpret_cast<const uint8_t*>(data.data());
    strm.avail_in = data.size();
    strm.next_out = reinterpret_cast<uint8_t*>(out.data());
    strm.avail_out = out.size();
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    size_t written = out.size() - strm.avail_out;
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma compression failed");
    out.resize(written);
    // Bytes 0 to 4 are the properties and bytes 5 to 12 the size field, so the stream proper
    // starts at offset 13.
    return out.substr(0, 5) + out.substr(13);
}

void WriteClipActions(SwfWriter& out, const std::vector<ClipAction>& actions, int version) {
    // Event flags are 32 bits from version 6 on; earlier versions get only the low 16 bits.
    auto flags = [&](uint32_t v) {
        if (version >= 6)
            out.UI32(v);
        else
            out.UI16(v & 0xFFFF);
    };
    uint32_t all = 0;
    // The header's all-events field is the union of every action's event bits.
    for (const auto& a : actions) all |= a.events;
    // A zero UI16 comes before the all-events flags.
    out.UI16(0);
    flags(all);
    for (const auto& a : actions) {
        flags(a.events);
        bool key = (a.events & kClipKeyPress) != 0;
        // The record size counts the action bytes, their 0 end byte and, for key-press events, the
        // key code byte; 10 action bytes with a key press give 12.
        out.UI32(static_cast<uint32_t>(a.actions.size() + 1 + (key ? 1 : 0)));
        if (key) out.UI8(a.keyCode);
        out.Bytes(a.actions);
        out.UI8(0);
    }
    // A zero flags field after the last record ends the list.
    flags(0);
}

}  // namespace

// --- timeline tags -----------------------------------------------------------------

void TimelineBuilder::Tag(uint16_t code, std::string_view body, bool longHeader) {
    // The short header keeps the length in the low 6 bits, and 0x3F there means a UI32 length
    // follows, so bodies of 63 bytes or more, or callers asking for longHeader, get the long form.
    // A 10-byte body writes code * 64 + 10; a 63-byte body writes code * 64 + 63 and then 63 as
    // UI32.
    if (body.size() < 0x3F && !longHeader) {
        tags_.UI16(static_cast<uint32_t>(code << 6 | body.size()));
    } else {
        tags_.UI16(static_cast<uint32_t>(code << 6 | 0x3F));
        tags_.UI32(static_cast<uint32_t>(body.size()));
    }
    tags_.Bytes(body);
}

void TimelineBuilder::ShowFrame() {
    Tag(TagCode::ShowFrame, {});
    // frames_ becomes the frame count in the file header and in sprite headers, so it must match
    // the ShowFrame tags written.
    ++frames_;
}

void TimelineBuilder::FrameLabel(const std::string& name, bool anchor) {
    SwfWriter w;
    w.String(name);
    // The anchor flag byte is only present for named anchors; plain labels end with the string.
    if (anchor) w.UI8(1);
    Tag(TagCode::FrameLabel, w.Data());
}

void TimelineBuilder::Place(uint16_t character, uint16_t depth, const Matrix& matrix) {
    // Giving a character without the move flag places a new object at the depth.
    PlaceObject p;
    p.character = character;
    p.depth = depth;
    p.matrix = matrix;
    Place(p);
}

void TimelineBuilder::Move(uint16_t depth, const Matrix& matrix) {
    // No character plus the move flag changes the object already at this depth.
    PlaceObject p;
    p.depth = depth;
    p.move = true;
    p.matrix = matrix;
    Place(p);
}

namespace {

// 16.16 fixed point, rounded; the int32 cast keeps negatives as two's complement, so 1.5 writes
// 0x00018000 and -1.0 writes 0xFFFF0000.
void Fixed16(SwfWriter& w, double v) { w.UI32(uint32_t(int32_t(std::lround(v * 65536)))); }

void Float(SwfWriter& w, float v) {
    uint32_t bits;
    // The float's IEEE bit pattern is copied unchanged and written as a UI32.
    std::memcpy(&bits, &v, sizeof bits);
    w.UI32(bits);
}

void WriteFilter(SwfWriter& w, const FilterRecord& f) {
    w.UI8(f.kind);
    auto flags = [&](bool withOnTop) {
        // The top three bits are inner, knockout and composite source; the low bits hold passes,
        // either 4 bits after an on-top bit or 5 bits. Inner plus composite with 3 passes and no
        // on-top gives 0xA3.
        uint8_t b = (f.inner ? 0x80 : 0) | (f.knockout ? 0x40 : 0) | (f.compositeSource ? 0x20 : 0);
        if (withOnTop)
            b |= (f.onTop ? 0x10 : 0) | (f.passes & 0x0F);
        else
            b |= f.passes & 0x1F;
        w.UI8(b);
    };
    switch (f.kind) {
    case FilterRecord::kDropShadow:
    case FilterRecord::kGlow:
        w.RgbaRecord(f.colour);
        Fixed16(w, f.blurX);
        Fixed16(w, f.blurY);
        if (f.kind == FilterRecord::kDropShadow) {
            Fixed16(w, f.angle);
            Fixed16(w, f.distance);
        }
        w.Fixed8(f.strength);
        flags(false);
        break;
    case FilterRecord::kBlur:
        Fixed16(w, f.blurX);
        Fixed16(w, f.blurY);
        // Blur keeps passes in the top 5 bits with the low 3 bits zero, so 2 passes write 0x10.
        w.UI8(uint8_t(f.passes << 3));
        break;
    case FilterRecord::kBevel:
        w.RgbaRecord(f.highlight);
        w.RgbaRecord(f.colour);
        Fixed16(w, f.blurX);
        Fixed16(w, f.blurY);
        Fixed16(w, f.angle);
        Fixed16(w, f.distance);
        w.Fixed8(f.strength);
        flags(true);
        break;
    case FilterRecord::kGradientGlow:
    case FilterRecord::kGradientBevel:
        // Gradient filters write all stop colours first, then all stop ratios, as two separate
        // arrays.
        w.UI8(uint8_t(f.gradient.size()));
        for (const auto& stop : f.gradient) w.RgbaRecord(stop.second);
        for (const auto& stop : f.gradient) w.UI8(stop.first);
        Fixed16(w, f.blurX);
        Fixed16(w, f.blurY);
        Fixed16(w, f.angle);
        Fixed16(w, f.distance);
        w.Fixed8(f.strength);
        flags(true);
        break;
    case FilterRecord::kConvolution:
        w.UI8(uint8_t(f.matrixX));
        w.UI8(uint8_t(f.matrixY));
        Float(w, f.divisor);
        Float(w, f.bias);
        // The number of floats written is the size of f.matrix; matrixX and matrixY are only
        // written as the dimensions.
        for (float v : f.matrix) Float(w, v);
        w.RgbaRecord(f.defaultColour);
        // Bit 1 is clamp and bit 0 preserve-alpha.
        w.UI8((f.clamp ? 0x02 : 0) | (f.preserveAlpha ? 0x01 : 0));
        break;
    case FilterRecord::kColorMatrix:
        // The colour matrix has no count; every float in f.matrix is written in order.
        for (float v : f.matrix) Float(w, v);
        break;
    }
}

}  // namespace

void TimelineBuilder::Place(const PlaceObject& p) {
    // PlaceObject3 is used whenever any field only it can carry is set, or when version3 forces
    // it; otherwise the tag is PlaceObject2.
    bool v3 = p.version3 || p.className || p.blendMode || p.cacheAsBitmap || !p.filters.empty() ||
              p.opaqueBackground;
    SwfWriter w;
    // The first flags byte runs, high bit to low, clip actions, clip depth, name, ratio, colour
    // transform, matrix, character, move.
    w.UB(1, !p.clipActions.empty());
    w.UB(1, p.clipDepth.has_value());
    w.UB(1, p.name.has_value());
    w.UB(1, p.ratio.has_value());
    w.UB(1, p.cxform.has_value());
    w.UB(1, p.matrix.has_value());
    w.UB(1, p.character.has_value());
    w.UB(1, p.move);
    if (v3) {
        // The second flags byte exists only for PlaceObject3; its top bit and the visibility and
        // image bits are written clear, so those fields never follow.
        w.UB(1, 0);
        w.UB(1, p.opaqueBackground.has_value());
        w.UB(1, 0);  // no visibility
        w.UB(1, 0);  // no image
        w.UB(1, p.className.has_value());
        w.UB(1, p.cacheAsBitmap.has_value());
        w.UB(1, p.blendMode.has_value());
        w.UB(1, !p.filters.empty());
    }
    // The optional fields follow in a fixed order that differs from the flag bit order; the class
    // name comes before the character id.
    w.UI16(p.depth);
    if (v3 && p.className) w.String(*p.className);
    if (p.character) w.UI16(*p.character);
    if (p.matrix) w.MatrixRecord(*p.matrix);
    if (p.cxform) w.CxformRecord(*p.cxform, true);
    if (p.ratio) w.UI16(*p.ratio);
    if (p.name) w.String(*p.name);
    if (p.clipDepth) w.UI16(*p.clipDepth);
    if (v3 && !p.filters.empty()) {
        w.UI8(uint8_t(p.filters.size()));
        for (const auto& f : p.filters) WriteFilter(w, f);
    }
    if (v3 && p.blendMode) w.UI8(*p.blendMode);
    if (v3 && p.cacheAsBitmap) w.UI8(*p.cacheAsBitmap ? 1 : 0);
    if (v3 && p.opaqueBackground) w.RgbaRecord(*p.opaqueBackground);
    // Clip actions go last and use the movie version to choose 16- or 32-bit event flags.
    if (!p.clipActions.empty()) WriteClipActions(w, p.clipActions, version_);
    Tag(v3 ? TagCode::PlaceObject3 : TagCode::PlaceObject2, w.Data());
}

void TimelineBuilder::PlaceObject1(uint16_t character, uint16_t depth, const Matrix& matrix,
                                   const std::optional<ColorTransform>& cxform) {
    // The original PlaceObject always carries character, depth and matrix; an optional colour
    // transform is signalled only by the remaining tag length.
    SwfWriter w;
    w.UI16(character);
    w.UI16(depth);
    w.MatrixRecord(matrix);
    if (cxform) w.CxformRecord(*cxform, false);
    Tag(TagCode::PlaceObject, w.Data());
}

void TimelineBuilder::RemoveObject(uint16_t character, uint16_t depth) {
    // RemoveObject names both the character and the depth.
    SwfWriter w;
    w.UI16(character);
    w.UI16(depth);
    Tag(TagCode::RemoveObject, w.Data());
}

void TimelineBuilder::Remove(uint16_t depth) {
    SwfWriter w;
    // RemoveObject2 removes whatever is at the depth.
    w.UI16(depth);
    Tag(TagCode::RemoveObject2, w.Data());
}

void TimelineBuilder::DoAction(const ActionBytes& actions) {
    SwfWriter w;
    w.Bytes(actions);
    // The action list ends with a 0 byte.
    w.UI8(0);
    Tag(TagCode::DoAction, w.Data());
}

// --- the movie ---------------------------------------------------------------------

SwfBuilder::SwfBuilder(int version, double widthPx, double heightPx, double fps)
    : TimelineBuilder(version), width_(widthPx), height_(heightPx), fps_(fps) {}

void SwfBuilder::FileAttributes(uint32_t flags) {
    SwfWriter w;
    // The flags are written as one UI32.
    w.UI32(flags);
    Tag(TagCode::FileAttributes, w.Data());
}

void SwfBuilder::SetBackgroundColor(Rgba colour) {
    SwfWriter w;
    // The background is written as RGB; the alpha in colour is dropped.
    w.Rgb(colour);
    Tag(TagCode::SetBackgroundColor, w.Data());
}

uint16_t SwfBuilder::DefineShape(const ShapeBuilder& shape, int shapeVersion) {
    // Indexed by shapeVersion after the clamp to 1..4, so entry 0 is never chosen.
    static constexpr TagCode kCodes[] = {TagCode::DefineShape, TagCode::DefineShape, TagCode::DefineShape2,
                                         TagCode::DefineShape3, TagCode::DefineShape4};
    shapeVersion = std::clamp(shapeVersion, 1, 4);
    uint16_t id = nextId_++;
    // Shape bounds are widened by half the widest line so strokes fit: a 40-twip line and XMin 100
    // give a bound of 80.
    int half = shape.MaxLineWidth() / 2;
    SwfWriter w;
    w.UI16(id);
    if (shape.Empty())
        w.Rect(0, 0, 0, 0);
    else
        w.Rect(shape.XMin() - half, shape.XMax() + half, shape.YMin() - half, shape.YMax() + half);
    if (shapeVersion == 4) {
        // DefineShape4 adds edge bounds without the stroke padding.
        if (shape.Empty())
            w.Rect(0, 0, 0, 0);
        else
            w.Rect(shape.XMin(), shape.XMax(), shape.YMin(), shape.YMax());
        // Five zero bits and three flags make one byte with only the lowest bit set.
        w.UB(5, 0);
        w.UB(1, 0);  // non-zero winding rule off
        w.UB(1, 0);
        w.UB(1, 1);  // scaling strokes
        w.Align();
    }
    shape.WriteWithStyles(w, shapeVersion);
    // Shape definitions always take the long header.
    Tag(kCodes[shapeVersion], w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineBitsLossless(const Picture& picture, bool withAlpha, LosslessFormat format) {
    uint16_t id = nextId_++;
    // DefineBitsLossless2 keeps colours premultiplied by their alpha.
    auto colour = [withAlpha](const Rgba& p) {
        if (!withAlpha) return Rgba{p.r, p.g, p.b, 255};
        auto pre = [&](uint8_t c) { return static_cast<uint8_t>((c * p.a + 127) / 255); };
        return Rgba{pre(p.r), pre(p.g), pre(p.b), p.a};
    };
    SwfWriter w;
    w.UI16(id);
    w.UI8(static_cast<uint32_t>(format));
    w.UI16(static_cast<uint32_t>(picture.width));
    w.UI16(static_cast<uint32_t>(picture.height));
    SwfWriter data;
    switch (format) {
    case LosslessFormat::Colormapped8: {
        // The colour table is built in first-seen order by linear search over premultiplied
        // colours; a 257th distinct colour throws.
        std::vector<Rgba> table;
        std::vector<uint8_t> indices;
        for (const Rgba& p : picture.pixels) {
            Rgba c = colour(p);
            auto same = [&](const Rgba& t) { return t.r == c.r && t.g == c.g && t.b == c.b && t.a == c.a; };
            auto it = std::find_if(table.begin(), table.end(), same);
            if (it == table.end()) {
                if (table.size() == 256)
                    throw std::invalid_argument("more than 256 colours for a colour table");
                table.push_back(c);
                it = table.end() - 1;
            }
            indices.push_back(static_cast<uint8_t>(it - table.begin()));
        }
        // The table size byte holds count minus one, so 3 colours write 2; it stays outside the
        // compressed data.
        w.UI8(static_cast<uint32_t>(table.size() - 1));
        // Table entries are 4 bytes with alpha and 3 bytes without.
        for (const Rgba& c : table) withAlpha ? data.RgbaRecord(c) : data.Rgb(c);
        // Index rows are padded to 4 bytes: width 5 gives 8 bytes, the last three 0.
        size_t rowBytes = (static_cast<size_t>(picture.width) + 3) / 4 * 4;  // rows padded to 32 bits
        for (int y = 0; y < picture.height; ++y)
            for (size_t x = 0; x < rowBytes; ++x)
                data.UI8(x < static_cast<size_t>(picture.width) ? indices[y * picture.width + x] : 0);
        break;
    }
    case LosslessFormat::Rgb15: {
        if (withAlpha) throw std::invalid_argument("15-bit pixels have no alpha");
        // Each 15-bit pixel is a zero bit then 5 bits each of red, green and blue; rows pad to 4
        // bytes, so width 3 gives 6 bytes padded to 8.
        size_t rowBytes = (static_cast<size_t>(picture.width) * 2 + 3) / 4 * 4;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const Rgba& p = picture.At(x, y);
                data.UB(1, 0);
                data.UB(5, p.r >> 3);
                data.UB(5, p.g >> 3);
                data.UB(5, p.b >> 3);
            }
            for (size_t pad = picture.width * 2; pad < rowBytes; ++pad) data.UI8(0);
        }
        break;
    }
    case LosslessFormat::Argb32:
        // 32-bit pixels are alpha first, then RGB; at 4 bytes each, no row padding is needed.
        for (const Rgba& p : picture.pixels) {
            Rgba c = colour(p);
            data.UI8(c.a);
            data.Rgb(c);
        }
        break;
    }
    // The colour table and pixel data are zlib-compressed together as the rest of the tag.
    w.Bytes(ZlibCompress(data.Data()));
    // Any alpha request selects DefineBitsLossless2.
    Tag(withAlpha ? TagCode::DefineBitsLossless2 : TagCode::DefineBitsLossless, w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineBitsJpeg2(const Picture& picture, int quality) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    // DefineBitsJPEG2 holds a complete JPEG stream, independent of any JPEGTables tag.
    w.Bytes(EncodeJpeg(picture, quality));
    Tag(TagCode::DefineBitsJPEG2, w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineBitsJpeg3(const Picture& picture, int quality) {
    uint16_t id = nextId_++;
    std::string jpeg = EncodeJpeg(picture, quality);
    std::string alpha;
    alpha.reserve(picture.pixels.size());
    // The alpha plane is one byte per pixel in pixel order.
    for (const Rgba& p : picture.pixels) alpha.push_back(static_cast<char>(p.a));
    SwfWriter w;
    w.UI16(id);
    // The JPEG length lets a reader find where the zlib-compressed alpha plane starts.
    w.UI32(static_cast<uint32_t>(jpeg.size()));
    w.Bytes(jpeg);
    w.Bytes(ZlibCompress(alpha));
    Tag(TagCode::DefineBitsJPEG3, w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineBitsJpegData(int version, std::string_view imageData, std::string_view alphaData,
                                        uint16_t deblocking) {
    static const TagCode kCodes[] = {TagCode::DefineBitsJPEG2, TagCode::DefineBitsJPEG3,
                                     TagCode::DefineBitsJPEG4};
    // Versions below 2 or above 4 are clamped, and kCodes is indexed from version 2.
    version = std::clamp(version, 2, 4);
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    // From version 3 the image length comes first; version 4 then adds the deblocking value.
    if (version >= 3) w.UI32(static_cast<uint32_t>(imageData.size()));
    if (version == 4) w.UI16(deblocking);
    w.Bytes(imageData);
    // alphaData is written exactly as given, with no compression here.
    if (version >= 3) w.Bytes(alphaData);
    Tag(kCodes[version - 2], w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineBits(const Picture& picture, int quality) {
    SplitJpeg jpeg = EncodeJpegSplit(picture, quality);
    // Only the first DefineBits call writes JPEGTables; later calls drop their own tables and
    // store just the image part of their split encoding.
    if (!jpegTablesWritten_) {
        Tag(TagCode::JPEGTables, jpeg.tables, true);
        jpegTablesWritten_ = true;
    }
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    w.Bytes(jpeg.image);
    Tag(TagCode::DefineBits, w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineFont(const Font& font, int fontVersion) {
    // Versions outside 1..3 are clamped.
    fontVersion = std::clamp(fontVersion, 1, 3);
    uint16_t id = nextId_++;
    // DefineFont3 draws glyphs at 20 times the resolution of DefineFont/DefineFont2.
    const int scale = fontVersion == 3 ? 20 : 1;
    std::vector<std::string> shapes;
    for (const Glyph& g : font.glyphs) {
        SwfWriter s;
        g.outline.WriteGlyph(s, 20 / scale);
        shapes.push_back(s.Data());
    }
    size_t n = font.glyphs.size();
    SwfWriter w;
    w.UI16(id);
    if (fontVersion == 1) {
        // Version 1 offsets count from the start of the offset table, so the first is n * 2:
        // glyphs of 10, 12 and 8 bytes give offsets 6, 16 and 28.
        size_t offset = n * 2;
        for (const auto& s : shapes) {
            w.UI16(static_cast<uint32_t>(offset));
            offset += s.size();
        }
        for (const auto& s : shapes) w.Bytes(s);
        Tag(TagCode::DefineFont, w.Data(), true);
        fonts_.push_back({id, font, fontVersion});
        return id;
    }
    size_t glyphBytes = 0;
    for (const auto& s : shapes) glyphBytes += s.size();
    // The offset table has n + 1 entries; when it plus the glyph bytes exceed 0xFFFF, 32-bit
    // offsets are used. 100 glyphs and 65400 glyph bytes give 202 + 65400 = 65602, so wide
    // offsets.
    bool wideOffsets = (n + 1) * 2 + glyphBytes > 0xFFFF;
    size_t offsetSize = wideOffsets ? 4 : 2;
    // Flag bits high to low: layout, Shift-JIS, small text, ANSI, wide offsets, wide codes,
    // italic, bold.
    w.UB(1, 1);  // layout
    w.UB(1, 0);  // Shift-JIS
    w.UB(1, 0);  // small text
    w.UB(1, 0);  // ANSI
    w.UB(1, wideOffsets);
    w.UB(1, 1);  // wide codes
    w.UB(1, font.italic);
    w.UB(1, font.bold);
    w.UI8(0);  // language
    w.UI8(static_cast<uint32_t>(font.name.size()));
    w.Bytes(font.name);
    w.UI16(static_cast<uint32_t>(n));
    auto offsetField = [&](size_t v) {
        if (wideOffsets)
            w.UI32(static_cast<uint32_t>(v));
        else
            w.UI16(static_cast<uint32_t>(v));
    };
    // The first glyph offset skips the whole offset table: 2 glyphs with 2-byte offsets start at
    // 6.
    size_t offset = (n + 1) * offsetSize;
    for (const auto& s : shapes) {
        offsetField(offset);
        offset += s.size();
    }
    offsetField(offset);  // the code table follows the glyphs
    for (const auto& s : shapes) w.Bytes(s);
    // Codes are UI16 because the wide-codes flag is set.
    for (const Glyph& g : font.glyphs) w.UI16(g.code);
    w.SI16(font.ascent * scale);
    w.SI16(font.descent * scale);
    w.SI16(font.leading * scale);
    for (const Glyph& g : font.glyphs) w.SI16(g.advance * scale);
    for (const Glyph& g : font.glyphs) {
        if (g.outline.Empty())
            w.Rect(0, 0, 0, 0);
        else
            w.Rect(g.outline.XMin() / 20 * scale, g.outline.XMax() / 20 * scale,
                   g.outline.YMin() / 20 * scale, g.outline.YMax() / 20 * scale);
    }
    // A zero kerning count ends the tag.
    w.UI16(0);  // no kerning
    Tag(fontVersion == 3 ? TagCode::DefineFont3 : TagCode::DefineFont2, w.Data(), true);
    // DefineText finds fonts by id in fonts_.
    fonts_.push_back({id, font, fontVersion});
    return id;
}

uint16_t SwfBuilder::DefineText(const std::vector<TextRun>& runs, int textVersion, const Matrix& matrix) {
    uint16_t id = nextId_++;
    struct Entry {
        uint32_t index;
        int32_t advance;
    };
    std::vector<std::vector<Entry>> entries;
    uint32_t maxIndex = 0;
    int32_t maxAdvance = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool first = true;
    // First pass: map every character to a glyph, measure advances and bounds, and find the
    // largest index and advance to size the bit fields.
    for (const TextRun& run : runs) {
        auto it =
            std::find_if(fonts_.begin(), fonts_.end(), [&](const FontInfo& f) { return f.id == run.font; });
        if (it == fonts_.end()) throw std::invalid_argument("DefineText: unknown font");
        const Font& font = it->font;
        std::vector<Entry> list;
        double x = run.x;
        // Characters are read as unsigned char, so bytes 128 and above reach GlyphIndex as
        // positive values.
        for (unsigned char ch : run.text) {
            int index = font.GlyphIndex(ch);
            if (index < 0) throw std::invalid_argument("DefineText: character without a glyph");
            // Glyph advances are in units of 1024 per em, scaled to run.height: advance 512 at
            // height 20 gives 10 pixels.
            double advancePx = font.glyphs[index].advance * run.height / 1024.0;
            int32_t advance = Twips(advancePx);
            list.push_back({static_cast<uint32_t>(index), advance});
            maxIndex = std::max(maxIndex, static_cast<uint32_t>(index));
            maxAdvance = std::max(maxAdvance, std::abs(advance));
            // Twips are turned back into pixels at 20 per pixel, so the right edge uses the same
            // rounded advances that are written.
            x += advance / 20.0;
        }
        // The box reaches ascent above and descent below the baseline: ascent 800, height 20, y 30
        // gives a top of 30 - 15.625 = 14.375.
        double top = run.y - font.ascent * run.height / 1024.0;
        double bottom = run.y + font.descent * run.height / 1024.0;
        if (first) {
            xMin = run.x, xMax = x, yMin = top, yMax = bottom;
            first = false;
        } else {
            xMin = std::min(xMin, run.x), xMax = std::max(xMax, x);
            yMin = std::min(yMin, top), yMax = std::max(yMax, bottom);
        }
        entries.push_back(std::move(list));
    }
    // At least one index bit is kept, so text using only glyph 0 still writes 1 bit per glyph; the
    // advance width is the signed bits for the largest absolute advance.
    int glyphBits = std::max(1, UnsignedBits(maxIndex));
    int advanceBits = SignedBits(maxAdvance);
    SwfWriter w;
    w.UI16(id);
    w.Rect(Twips(xMin), Twips(xMax), Twips(yMin), Twips(yMax));
    w.MatrixRecord(matrix);
    w.UI8(static_cast<uint32_t>(glyphBits));
    w.UI8(static_cast<uint32_t>(advanceBits));
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        // Record flags: a type bit of 1, three zero bits, then every has-bit set, so each run
        // restates font, colour, x, y and height.
        w.UB(1, 1);
        w.UB(3, 0);
        w.UB(1, 1);  // font
        w.UB(1, 1);  // colour
        w.UB(1, 1);  // y offset
        w.UB(1, 1);  // x offset
        w.UI16(run.font);
        if (textVersion >= 2)
            w.RgbaRecord(run.colour);
        else
            w.Rgb(run.colour);
        w.SI16(Twips(run.x));
        w.SI16(Twips(run.y));
        w.UI16(static_cast<uint32_t>(Twips(run.height)));
        // Each record gives its glyph count, then packed index and advance pairs.
        w.UI8(static_cast<uint32_t>(entries[i].size()));
        for (const Entry& e : entries[i]) {
            w.UB(glyphBits, e.index);
            w.SB(advanceBits, e.advance);
        }
        // Each text record is padded to a byte boundary.
        w.Align();
    }
    // A zero byte ends the text records.
    w.UI8(0);
    Tag(textVersion >= 2 ? TagCode::DefineText2 : TagCode::DefineText, w.Data(), true);
    return id;
}

static void WriteButtonRecords(SwfWriter& w, const std::vector<ButtonRecord>& records, bool withCxform) {
    for (const ButtonRecord& r : records) {
        // Four zero bits, then hit, down, over and up state flags.
        w.UB(4, 0);
        w.UB(1, (r.states & kHit) != 0);
        w.UB(1, (r.states & kDown) != 0);
        w.UB(1, (r.states & kOver) != 0);
        w.UB(1, (r.states & kUp) != 0);
        w.UI16(r.character);
        w.UI16(r.depth);
        w.MatrixRecord(r.matrix);
        // Only DefineButton2 records carry a colour transform.
        if (withCxform) w.CxformRecord(r.cxform, true);
    }
    // A zero byte ends the record list.
    w.UI8(0);
}

uint16_t SwfBuilder::DefineButton(const std::vector<ButtonRecord>& records, const ActionBytes& onRelease) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    WriteButtonRecords(w, records, false);
    // DefineButton has one action list, ended by a 0 byte.
    w.Bytes(onRelease);
    w.UI8(0);
    Tag(TagCode::DefineButton, w.Data());
    return id;
}

uint16_t SwfBuilder::DefineButton2(const std::vector<ButtonRecord>& records,
                                   const std::vector<ButtonAction>& actions, bool trackAsMenu) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    w.UI8(trackAsMenu ? 1 : 0);
    // The action offset is written as 0 and patched later; it stays 0 when there are no actions.
    size_t actionOffsetAt = w.Size();
    w.UI16(0);
    WriteButtonRecords(w, records, true);
    // The offset counts from the offset field itself to the first condition action.
    if (!actions.empty()) w.PatchUI16(actionOffsetAt, static_cast<uint32_t>(w.Size() - actionOffsetAt));
    for (size_t i = 0; i < actions.size(); ++i) {
        const ButtonAction& a = actions[i];
        size_t sizeAt = w.Size();
        // Each size field is patched to that action's length except the last, whose 0 marks it as
        // last; 5 action bytes give 2 + 2 + 5 + 1 = 10.
        w.UI16(0);
        // The 16-bit conditions are written high byte first.
        w.UI8(a.conditions >> 8);
        w.UI8(a.conditions & 0xFF);
        w.Bytes(a.actions);
        w.UI8(0);
        if (i + 1 < actions.size()) w.PatchUI16(sizeAt, static_cast<uint32_t>(w.Size() - sizeAt));
    }
    Tag(TagCode::DefineButton2, w.Data());
    return id;
}

uint16_t SwfBuilder::DefineSprite(const SpriteBuilder& sprite) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    w.UI16(static_cast<uint32_t>(sprite.FrameCount()));
    // The sprite carries its own frame count and tags, closed by its own End tag.
    w.Bytes(sprite.TagBytes());
    w.UI16(0);  // End
    Tag(TagCode::DefineSprite, w.Data(), true);
    return id;
}

uint16_t SwfBuilder::DefineEditText(const std::string& variable, const std::string& initialText, double width,
                                    double height, Rgba colour, bool border) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    // Bounds start at the origin and span the given width and height in twips.
    w.Rect(0, Twips(width), 0, Twips(height));
    // Only has-text and border vary; without a font flag no font id or height fields follow.
    w.UB(1, !initialText.empty());  // has text
    w.UB(1, 0);                     // word wrap
    w.UB(1, 0);                     // multiline
    w.UB(1, 0);                     // password
    w.UB(1, 1);                     // read only
    w.UB(1, 1);                     // has colour
    w.UB(1, 0);                     // has max length
    w.UB(1, 0);                     // has font
    w.UB(1, 0);                     // has font class
    w.UB(1, 0);                     // auto size
    w.UB(1, 0);                     // has layout
    w.UB(1, 1);                     // no select
    w.UB(1, border);                // border
    w.UB(1, 0);                     // was static
    w.UB(1, 0);                     // HTML
    w.UB(1, 0);                     // device fonts
    w.RgbaRecord(colour);
    w.String(variable);
    // The initial text is written only when has-text was set.
    if (!initialText.empty()) w.String(initialText);
    Tag(TagCode::DefineEditText, w.Data());
    return id;
}

void TimelineBuilder::StartSound(uint16_t sound, const SoundInfo& info) {
    SwfWriter w;
    // StartSound refers to a defined sound by character id.
    w.UI16(sound);
    WriteSoundInfo(w, info);
    Tag(TagCode::StartSound, w.Data());
}

void TimelineBuilder::StartSound2(const std::string& className, const SoundInfo& info) {
    SwfWriter w;
    // StartSound2 names the sound by class name.
    w.String(className);
    WriteSoundInfo(w, info);
    Tag(TagCode::StartSound2, w.Data());
}

void TimelineBuilder::SoundStreamHead(const SoundFormat& format, uint16_t samplesPerBlock,
                                      int16_t latencySeek, bool head2) {
    SwfWriter w;
    // The first byte is the playback format, the low 4 bits of the stream format byte; the second
    // is the full byte.
    w.UI8(format.Byte() & 0x0F);
    w.UI8(format.Byte());
    w.UI16(samplesPerBlock);
    // Only MP3 streams carry the latency seek field.
    if (format.codec == SoundCodec::Mp3) w.SI16(latencySeek);
    Tag(head2 ? TagCode::SoundStreamHead2 : TagCode::SoundStreamHead, w.Data());
}

void TimelineBuilder::SoundStreamBlock(const std::string& body) {
    // Stream blocks are written as given, always with the long header.
    Tag(TagCode::SoundStreamBlock, body, true);
}

uint16_t SwfBuilder::DefineSound(const SoundFormat& format, uint32_t sampleCount, const std::string& data,
                                 int16_t mp3SeekSamples) {
    uint16_t id = nextId_++;
    SwfWriter w;
    w.UI16(id);
    w.UI8(format.Byte());
    w.UI32(sampleCount);
    // Only MP3 sounds carry the seek-samples field.
    if (format.codec == SoundCodec::Mp3) w.SI16(mp3SeekSamples);
    w.Bytes(data);
    Tag(TagCode::DefineSound, w.Data(), true);
    return id;
}

void SwfBuilder::DefineButtonSound(uint16_t button, const uint16_t sounds[4], const SoundInfo infos[4]) {
    SwfWriter w;
    w.UI16(button);
    for (int i = 0; i < 4; ++i) {
        // Four sound slots follow; an id of 0 means no sound and no sound info for that slot.
        w.UI16(sounds[i]);
        if (sounds[i] != 0) WriteSoundInfo(w, infos[i]);
    }
    Tag(TagCode::DefineButtonSound, w.Data());
}

void SwfBuilder::ExportAssets(uint16_t character, const std::string& name) {
    SwfWriter w;
    // Exports exactly one character per tag.
    w.UI16(1);
    w.UI16(character);
    w.String(name);
    Tag(TagCode::ExportAssets, w.Data());
}

void SwfBuilder::DoInitAction(uint16_t sprite, const ActionBytes& actions) {
    SwfWriter w;
    // Init actions name their sprite first, then the actions and a 0 end byte.
    w.UI16(sprite);
    w.Bytes(actions);
    w.UI8(0);
    Tag(TagCode::DoInitAction, w.Data());
}

std::string SwfBuilder::Bytes(Compression compression) const {
    SwfWriter body;
    // The stage size is in twips and the frame rate is 8.8 fixed point.
    body.Rect(0, Twips(width_), 0, Twips(height_));
    body.Fixed8(fps_);
    body.UI16(static_cast<uint32_t>(frames_));
    body.Bytes(TagBytes());
    body.UI16(0);  // End

    // The length counts the 8-byte header plus the uncompressed body, whatever the compression.
    uint32_t fileLength = static_cast<uint32_t>(8 + body.Size());
    SwfWriter head;
    const char* signature = compression == Compression::Zlib   ? "CWS"
                            : compression == Compression::Lzma ? "ZWS"
                                                               : "FWS";
    head.Bytes(signature);
    head.UI8(static_cast<uint32_t>(version_));
    head.UI32(fileLength);
    switch (compression) {
    case Compression::None: return head.Data() + body.Data();
    case Compression::Zlib: return head.Data() + ZlibCompress(body.Data());
    case Compression::Lzma: {
        std::string packed = LzmaCompress(body.Data());
        // LZMA files add the compressed size without the 5 property bytes: a body of 1000 bytes
        // packed to 400 gives length 1008, then 395.
        head.UI32(static_cast<uint32_t>(packed.size() - 5));
        return head.Data() + packed;
    }
    }
    // Reached only when compression is not one of the three listed values.
    return {};
}

void SwfBuilder::Save(const std::string& path, Compression compression) const {
    // The file is truncated before Bytes runs, so a compression failure throws and leaves the file
    // empty.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string bytes = Bytes(compression);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed at open or at write throws here.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace swfbuild
