#include "flash/display/hit_test.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "flash/characters/font.h"
#include "flash/characters/shape.h"
#include "flash/characters/sprite.h"
#include "flash/characters/text.h"
#include "flash/display/drawing.h"
#include "flash/limits.h"
#include "flash/movie_definition.h"
#include "flash/render/cairo_path.h"

namespace flash {
namespace {

struct ScratchContext {
    ScratchContext() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cr = cairo_create(surface);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    }
    ~ScratchContext() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Whether the point is inside the current path, filled even-odd. Each outline
// edge owns the points on its scanline span from its top end down to (not
// including) its bottom end, and a point counts as inside when an odd number of
// edges pass strictly to its left. So of the points on an outline, those on
// left and bottom edges are outside and those on right and top edges inside,
// and a point on an edge two fills share belongs to exactly one of them.
bool InFill(cairo_t* cr, double x, double y) {
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    bool inside = false;
    double startX = 0, startY = 0, lastX = 0, lastY = 0;
    auto edge = [&](double x0, double y0, double x1, double y1) {
        if (!((y0 <= y && y < y1) || (y1 <= y && y < y0))) return;
        if (x0 + (y - y0) * (x1 - x0) / (y1 - y0) < x) inside = !inside;
    };
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            edge(lastX, lastY, startX, startY);  // a fill closes every outline
            startX = lastX = d[1].point.x;
            startY = lastY = d[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            edge(lastX, lastY, d[1].point.x, d[1].point.y);
            lastX = d[1].point.x;
            lastY = d[1].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH:
            edge(lastX, lastY, startX, startY);
            lastX = startX;
            lastY = startY;
            break;
        default: break;  // a flattened path has no curves
        }
    }
    edge(lastX, lastY, startX, startY);
    cairo_path_destroy(flat);
    return inside;
}

bool GeometryHit(cairo_t* cr, const ShapeGeometry& g, double x, double y) {
    for (const auto& layer : g.layers) {
        cairo_new_path(cr);
        AppendPath(cr, layer.path);
        if (layer.stroke) {
            // A hairline still hits within one pixel; the pen has the line's caps and joins.
            if (layer.style < int(g.lines.size())) {
                const LineStyle& line = g.lines[layer.style];
                cairo_set_line_width(cr, std::max(line.width, swf::kTwipsPerPixel));
                cairo_set_line_cap(cr, CairoCap(line.startCap));
                cairo_set_line_join(cr, CairoJoin(line.join));
                cairo_set_miter_limit(cr, std::max(1.0, line.miterLimit));
            } else {
                cairo_set_line_width(cr, swf::kTwipsPerPixel);
            }
            if (cairo_in_stroke(cr, x, y)) return true;
        } else if (InFill(cr, x, y)) {
            return true;
        }
    }
    return false;
}

bool TextHit(const MovieDefinition& movie, const TextDefinition& text, double x, double y, TextHitArea area) {
    swf::Matrix inverse;
    if (!text.matrix.Invert(inverse)) return false;
    double tx, ty;
    inverse.Apply(x, y, tx, ty);
    if (!text.bounds.Contains(tx, ty)) return false;
    if (area == TextHitArea::Bounds) return true;
    ScratchContext s;
    for (const auto& run : text.runs) {
        const Character* character = movie.Find(run.fontId);
        if (!character || character->Kind() != CharacterKind::Font) continue;
        const auto& font = static_cast<const FontDefinition&>(*character);
        double scale = run.height / font.emSize;
        if (scale == 0) continue;
        double gx = run.x;
        for (const auto& glyph : run.glyphs) {
            if (glyph.index < font.glyphs.size() &&
                GeometryHit(s.cr, font.glyphs[glyph.index], (tx - gx) / scale, (ty - run.y) / scale))
                return true;
            gx += glyph.advance;
        }
    }
    return false;
}

}  // namespace

bool DrawingHit(const Drawing& drawing, double x, double y) {
    if (drawing.Empty() || !drawing.Bounds().Contains(x, y)) return false;
    ScratchContext s;
    return GeometryHit(s.cr, drawing.Geometry(), x, y);
}

bool GeometryContains(const ShapeGeometry& geometry, double x, double y) {
    ScratchContext s;
    return GeometryHit(s.cr, geometry, x, y);
}

bool PathContains(const Path& path, double x, double y) {
    ScratchContext s;
    AppendPath(s.cr, path);
    return InFill(s.cr, x, y);
}

swf::Rect CharacterBounds(const Character& character) {
    switch (character.Kind()) {
    case CharacterKind::Shape: return static_cast<const ShapeDefinition&>(character).bounds;
    case CharacterKind::Text: {
        const auto& text = static_cast<const TextDefinition&>(character);
        return text.matrix.Apply(text.bounds);
    }
    default: return swf::Rect::None();
    }
}

namespace {

// A sprite used as a button's hit area: what its first frame places.
bool SpriteHit(const MovieDefinition& movie, const SpriteDefinition& sprite, double x, double y,
               TextHitArea area, int nesting) {
    if (nesting > limits::kMaxDisplayDepth || sprite.timeline.frames.empty()) return false;
    for (const auto& op : sprite.timeline.frames[0].ops) {
        if (op.kind != FrameOp::Kind::Place || !op.place.characterId) continue;
        const Character* child = movie.Find(*op.place.characterId);
        swf::Matrix inverse;
        if (!child || !op.place.matrix.value_or(swf::Matrix{}).Invert(inverse)) continue;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        if (child->Kind() == CharacterKind::Sprite) {
            if (SpriteHit(movie, static_cast<const SpriteDefinition&>(*child), lx, ly, area, nesting + 1))
                return true;
        } else if (CharacterHitTest(movie, *child, lx, ly, area)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CharacterHitTest(const MovieDefinition& movie, const Character& character, double x, double y,
                      TextHitArea area) {
    if (character.Kind() == CharacterKind::Sprite)
        return SpriteHit(movie, static_cast<const SpriteDefinition&>(character), x, y, area, 0);
    if (!CharacterBounds(character).Contains(x, y)) return false;
    switch (character.Kind()) {
    case CharacterKind::Shape: {
        ScratchContext s;
        return GeometryHit(s.cr, static_cast<const ShapeDefinition&>(character).geometry, x, y);
    }
    case CharacterKind::Text:
        return TextHit(movie, static_cast<const TextDefinition&>(character), x, y, area);
    default: return false;
    }
}

}  // namespace flash
