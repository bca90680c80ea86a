#pragma once
// DefineText and DefineText2: runs of glyphs from fonts, placed by the text's matrix.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flash/characters/character.h"
#include "flash/swf/records.h"

namespace flash {

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;  // twips
};

struct TextRun {
    uint16_t fontId = 0;
    swf::Rgba color;
    double x = 0, y = 0;  // baseline start, twips in the text's space
    double height = 0;    // twips
    std::vector<GlyphEntry> glyphs;
};

class TextDefinition : public Character {
public:
    explicit TextDefinition(uint16_t id) : Character(id, CharacterKind::Text) {}
    swf::Rect bounds;
    swf::Matrix matrix;
    std::vector<TextRun> runs;
};

// version 1 (RGB colours) or 2 (RGBA).
std::unique_ptr<TextDefinition> ReadDefineText(std::span<const uint8_t> body, int version);

}  // namespace flash
