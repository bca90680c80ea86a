#pragma once
// Embedded fonts for DefineFont/DefineFont2/DefineFont3: glyph outlines drawn on the
// em square (1024 units, baseline at 0, ascent upwards = negative y) with their
// character codes and advances.
#include <cstdint>
#include <string>
#include <vector>

#include "builders/swf_shape.h"

namespace swfbuild {

struct Glyph {
    uint16_t code = 0;
    ShapeBuilder outline;  // in em units written as pixels (1 unit = 1 "pixel"), fill 1
    int advance = 1024;    // em units

    // A filled box glyph: the box from (0, -top) to (width, 0) of the em square.
    static Glyph Box(uint16_t code, int width = 600, int top = 700, int advance = 700);
};

struct Font {
    std::string name = "TestSans";
    bool bold = false;
    bool italic = false;
    int ascent = 900;  // em units
    int descent = 200;
    int leading = 0;
    std::vector<Glyph> glyphs;

    // Index of the glyph for `code`, or -1.
    int GlyphIndex(uint16_t code) const;
};

}  // namespace swfbuild
