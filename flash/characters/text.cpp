/*
 * Parses a DefineText tag body into a TextDefinition: its id, bounds and matrix, the bit widths of
 * glyph indices and advances, then text records until a zero flag byte or a failed read. Font,
 * colour, offsets and height carry over between records unless one sets them, and x moves on by
 * each glyph's advance.
 */
#include "flash/characters/text.h"

#include "flash/limits.h"

namespace flash {
namespace {

enum TextRecordFlags : uint8_t {
    kHasFont = 0x08,
    kHasColor = 0x04,
    kHasYOffset = 0x02,
    kHasXOffset = 0x01,
};

}  // namespace

std::unique_ptr<TextDefinition> ReadDefineText(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    auto text = std::make_unique<TextDefinition>(in.U16());
    text->bounds = swf::ReadRect(in);
    text->matrix = swf::ReadMatrix(in);
    int glyphBits = in.U8();
    int advanceBits = in.U8();
    // Widths above 32 cannot fit the 32-bit glyph fields, so the whole tag is refused.
    if (!in || glyphBits > 32 || advanceBits > 32) return nullptr;

    TextRun style;  // font, colour, position and height carry over between records
    std::size_t glyphTotal = 0;
    while (in) {
        uint8_t flags = in.U8();
        if (flags == 0 || !in) break;
        if (flags & kHasFont) style.fontId = in.U16();
        if (flags & kHasColor) style.color = version >= 2 ? swf::ReadRgba(in) : swf::ReadRgb(in);
        if (flags & kHasXOffset) style.x = in.S16();
        if (flags & kHasYOffset) style.y = in.S16();
        if (flags & kHasFont) style.height = in.U16();
        int count = in.U8();
        TextRun run = style;
        run.glyphs.clear();
        for (int i = 0; i < count && in; ++i) {
            GlyphEntry g;
            g.index = in.UBits(glyphBits);
            g.advance = in.SBits(advanceBits);
            run.glyphs.push_back(g);
            style.x += g.advance;
        }
        in.Align();
        glyphTotal += run.glyphs.size();
        // The record that pushes the running glyph count past the cap is dropped, and the runs
        // before it are kept.
        if (!in || glyphTotal > limits::kMaxShapeEdges) break;
        text->runs.push_back(std::move(run));
    }
    return text;
}

}  // namespace flash
