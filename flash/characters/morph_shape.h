#pragma once
// DefineMorphShape and DefineMorphShape2: two outlines with the same records and two
// sets of styles; a placement's ratio (0-65535) picks the shape between them.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "flash/characters/character.h"
#include "flash/characters/shape.h"

namespace flash {

// One record of a morph outline: a style change (with or without a move) or an edge
// relative to the pen.
struct MorphRecord {
    bool edge = false;
    // Style change: a move, and the new styles (0-based; -1 none; -2 unchanged).
    bool moveTo = false;
    int32_t x = 0, y = 0;
    int fill0 = -2, fill1 = -2, line = -2;
    // Edge: the control point and the end relative to the start (straight: control
    // half-way).
    bool curved = false;
    int32_t cx = 0, cy = 0, dx = 0, dy = 0;
};

class MorphShapeDefinition : public Character {
public:
    explicit MorphShapeDefinition(uint16_t id) : Character(id, CharacterKind::MorphShape) {}

    swf::Rect startBounds, endBounds;
    std::vector<FillStyle> startFills, endFills;  // pairs by index
    std::vector<LineStyle> startLines, endLines;
    std::vector<MorphRecord> startRecords, endRecords;

    // The shape at `ratio` (0: the start, 65535: the end), built once per ratio.
    const ShapeGeometry& GeometryAt(int ratio) const;
    swf::Rect BoundsAt(int ratio) const;

private:
    mutable std::map<int, ShapeGeometry> built_;
};

// The body of a DefineMorphShape (version 1) or DefineMorphShape2 (version 2) tag.
// Nothing when it is damaged before its outlines.
std::unique_ptr<MorphShapeDefinition> ReadMorphShape(std::span<const uint8_t> body, int version);

}  // namespace flash
