/*
 * Makes filled box glyphs and finds a glyph by its character code.
 */
#include "builders/swf_font.h"

namespace swfbuild {

Glyph Glyph::Box(uint16_t code, int width, int top, int advance) {
    Glyph g;
    g.code = code;
    g.advance = advance;
    g.outline.Rect(0, -top, width, top, 1);
    return g;
}

int Font::GlyphIndex(uint16_t code) const {
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i].code == code) return static_cast<int>(i);
    // Returns -1 when no glyph has the code; with duplicate codes the first match wins.
    return -1;
}

}  // namespace swfbuild
