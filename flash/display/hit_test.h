#pragma once
// Geometry queries on characters: bounds and whether a point touches the outline.
#include "flash/characters/character.h"
#include "flash/characters/path.h"
#include "flash/characters/shape.h"
#include "flash/swf/records.h"

namespace flash {

class Drawing;
class MovieDefinition;

// Bounds of a shape or text character in its own space (twips).
swf::Rect CharacterBounds(const Character& character);
// What of static text a point must touch: its glyphs, or anywhere in its bounds (as a
// button's hit area made of text is used).
enum class TextHitArea { Glyphs, Bounds };

// Point in the character's space (twips) inside a filled area or on a stroke.
bool CharacterHitTest(const MovieDefinition& movie, const Character& character, double x, double y,
                      TextHitArea area = TextHitArea::Glyphs);
// Point (the geometry's space, twips) inside a filled area or on a stroke.
bool GeometryContains(const ShapeGeometry& geometry, double x, double y);
// Point (clip space, twips) inside a drawn fill or on a drawn line.
bool DrawingHit(const Drawing& drawing, double x, double y);
// Point inside a path (non-zero winding is not assumed: even-odd, as drawn).
bool PathContains(const Path& path, double x, double y);

}  // namespace flash
