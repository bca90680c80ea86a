#pragma once
// DefineShape 1-4: styles plus outlines built by the edge model. Glyphs of fonts
// use the same records without style arrays (ReadGlyphShape).
#include <memory>
#include <span>
#include <vector>

#include "flash/characters/character.h"
#include "flash/characters/edge_model.h"
#include "flash/characters/styles.h"
#include "flash/swf/records.h"

namespace flash {

struct ShapeGeometry {
    std::vector<FillStyle> fills;  // every style array of the shape, flattened
    std::vector<LineStyle> lines;
    std::vector<ShapeLayer> layers;  // in drawing order
};

class ShapeDefinition : public Character {
public:
    explicit ShapeDefinition(uint16_t id) : Character(id, CharacterKind::Shape) {}
    swf::Rect bounds;
    ShapeGeometry geometry;
};

// The body of a DefineShape tag (version 1-4). Nothing when it is damaged beyond use.
std::unique_ptr<ShapeDefinition> ReadShape(std::span<const uint8_t> body, int shapeVersion);

// SHAPEWITHSTYLE from the reader's position.
bool ReadShapeWithStyle(swf::SwfReader& in, int shapeVersion, ShapeGeometry& out);
// SHAPE (a font glyph): fill style 1 is the glyph's fill; layers refer to style 0.
bool ReadGlyphShape(swf::SwfReader& in, ShapeGeometry& out);

}  // namespace flash
