#include "flash/characters/font.h"

#include "flash/limits.h"

namespace flash {
namespace {

enum FontFlags : uint8_t {
    kHasLayout = 0x80,
    kWideOffsets = 0x08,
    kWideCodes = 0x04,
};

// Reads glyph i from [offsets[i], offsets[i+1]) of `table`.
void ReadGlyphs(std::span<const uint8_t> table, const std::vector<std::size_t>& offsets, std::size_t end,
                FontDefinition& font) {
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        std::size_t from = offsets[i];
        std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
        ShapeGeometry glyph;
        if (from < to && to <= table.size()) {
            swf::SwfReader in(table.subspan(from, to - from));
            ReadGlyphShape(in, glyph);
        }
        font.glyphs.push_back(std::move(glyph));
    }
}

}  // namespace

std::unique_ptr<FontDefinition> ReadDefineFont(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    auto font = std::make_unique<FontDefinition>(in.U16());
    auto table = in.Rest();
    if (!in) return nullptr;
    swf::SwfReader offsetsIn(table);
    std::size_t first = offsetsIn.U16();
    std::size_t count = first / 2;
    std::vector<std::size_t> offsets;
    if (offsetsIn) offsets.push_back(first);
    for (std::size_t i = 1; i < count && offsetsIn; ++i) offsets.push_back(offsetsIn.U16());
    if (!offsetsIn) return font;
    ReadGlyphs(table, offsets, table.size(), *font);
    return font;
}

std::unique_ptr<FontDefinition> ReadDefineFont2(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    auto font = std::make_unique<FontDefinition>(in.U16());
    if (version >= 3) font->emSize = 1024 * 20;
    uint8_t flags = in.U8();
    in.U8();  // language
    auto nameBytes = in.Bytes(in.U8());
    font->name.assign(reinterpret_cast<const char*>(nameBytes.data()), nameBytes.size());
    // Many authoring tools store the name with its terminating zero byte.
    if (auto end = font->name.find('\0'); end != std::string::npos) font->name.resize(end);
    if (!in) return nullptr;
    std::size_t count = in.U16();
    if (count > limits::kMaxGlyphs) return nullptr;
    auto table = in.Data().subspan(in.Position());
    std::vector<std::size_t> offsets;
    bool wide = flags & kWideOffsets;
    for (std::size_t i = 0; i < count && in; ++i) offsets.push_back(wide ? in.U32() : in.U16());
    std::size_t codeTableOffset = in.Remaining() > 0 ? (wide ? in.U32() : in.U16()) : table.size();
    if (!in) return nullptr;
    ReadGlyphs(table, offsets, std::min(codeTableOffset, table.size()), *font);

    if (codeTableOffset > table.size()) return font;
    swf::SwfReader rest(table.subspan(codeTableOffset));
    for (std::size_t i = 0; i < count && rest; ++i)
        font->codes.push_back(flags & kWideCodes ? rest.U16() : rest.U8());
    if (flags & kHasLayout) {
        font->ascent = rest.S16();
        font->descent = rest.S16();
        rest.S16();  // leading
        for (std::size_t i = 0; i < count && rest; ++i) font->advances.push_back(rest.S16());
    }
    if (!rest) {
        font->codes.resize(std::min(font->codes.size(), count));
        font->advances.clear();
    }
    return font;
}

}  // namespace flash
