#pragma once
// DefineFont, DefineFont2 and DefineFont3: glyph outlines (and the character codes
// and advances where the font carries them).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/characters/character.h"
#include "flash/characters/shape.h"

namespace flash {

class FontDefinition : public Character {
public:
    explicit FontDefinition(uint16_t id) : Character(id, CharacterKind::Font) {}
    std::string name;
    // Glyph outlines are in font units; `emSize` of them make one text height.
    double emSize = 1024;
    std::vector<ShapeGeometry> glyphs;
    std::vector<uint16_t> codes;     // per glyph, when known
    std::vector<int16_t> advances;   // per glyph, when the font has a layout
    double ascent = 0, descent = 0;  // font units
};

std::unique_ptr<FontDefinition> ReadDefineFont(std::span<const uint8_t> body);
// version 2 or 3 (DefineFont3 glyphs are twenty times finer).
std::unique_ptr<FontDefinition> ReadDefineFont2(std::span<const uint8_t> body, int version);

}  // namespace flash
