/*
 * Records, frame by frame, every shape, drawing, text field and pixel object the display tree
 * draws, and returns the device pixels that must be drawn again. Note walks the roots through
 * Collect and CollectList, which follow the same cases and order as the renderer's DrawObject and
 * DrawList, and Add appends one Piece per drawn item to now_. Compare matches those pieces to
 * last_ by object address and unions into a cairo region the boxes of pieces that appeared, went
 * or changed. Unknown boxes, reordering, script masks, filters, blend modes or too large an area
 * make the whole surface the answer. The new list then becomes last_ for the next call.
 */
#include "flash/render/frame_changes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "flash/characters/morph_shape.h"
#include "flash/display/button_object.h"
#include "flash/display/movie_clip.h"
#include "flash/display/pixels_object.h"
#include "flash/display/text_field.h"
#include "flash/limits.h"

namespace flash {
namespace {

// Every box grows by this much on each side so that antialiased edge pixels and the rounding of
// corners to whole pixels stay inside it.
constexpr double kEdge = 2;           // antialiasing and rounding, device pixels
// Compare gives up once the summed marked area passes this share; for a 400 x 300 surface that is
// 60000 pixels. Overlapping boxes are counted once each, so the sum can pass the limit before the
// union does.
constexpr double kMostChanged = 0.5;  // above this share of the surface, all of it is drawn

// A matrix with a zero or non-finite determinant, or a non-finite translation, places nothing; the
// renderer's SetMatrix refuses the same matrices, so such pieces draw nothing.
bool Usable(const swf::Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && det != 0 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The device box of a rectangle in an object's space.
bool RectDeviceBox(const swf::Rect& r, const swf::Matrix& toDevice, DeviceBox& box) {
    // An empty rectangle counts as bounded with an empty box; Compare then marks no pixels for it.
    if (r.Empty()) {
        box = {};
        return true;
    }
    // All four corners are transformed because rotation or skew can put any of them at an extreme
    // of the device box.
    swf::Rect out = swf::Rect::None();
    const double xs[2] = {r.xMin, r.xMax}, ys[2] = {r.yMin, r.yMax};
    for (double x : xs)
        for (double y : ys) {
            double dx, dy;
            toDevice.Apply(x, y, dx, dy);
            out.Include(dx, dy);
        }
    // The result is false when any edge is not finite, which makes Compare redraw the whole
    // surface if the piece must be marked.
    box = {out.xMin - kEdge, out.yMin - kEdge, out.xMax + kEdge, out.yMax + kEdge};
    return std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) && std::isfinite(box.y1);
}

// Folds an object's address into the running mask hash. The result depends on both the previous
// hash and the address, so the same masks opened in another nesting order give a different hash
// and the pieces under them count as changed.
uint64_t Mix(uint64_t hash, const void* p) {
    uint64_t v = hash ^ (reinterpret_cast<uintptr_t>(p) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    return v * 0xff51afd7ed558ccdULL;
}

}  // namespace

// The box holds every path point and every curve control point: a quadratic curve stays within the
// triangle of its end and control points. It is then padded by half the widest stroke times the
// farthest a join may reach, plus kEdge.
bool GeometryDeviceBox(const ShapeGeometry& geometry, const swf::Matrix& toDevice, double stageScale,
                       DeviceBox& box) {
    box = {};
    // Such a matrix draws nothing, so the piece is bounded and empty rather than unknown.
    if (!Usable(toDevice)) return true;  // drawn nowhere
    // norm is the Frobenius norm, never less than the stretch the matrix gives any direction, so
    // width * norm is not narrower than the stroke on the device. scale is the square root of the
    // determinant, which DrawGeometry also uses for its one-pixel minimum.
    double norm = std::sqrt(toDevice.a * toDevice.a + toDevice.b * toDevice.b + toDevice.c * toDevice.c +
                            toDevice.d * toDevice.d);
    double scale = std::sqrt(std::abs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
    swf::Rect out = swf::Rect::None();
    double pad = 0;
    for (const ShapeLayer& layer : geometry.layers) {
        bool any = false;
        for (const PathCommand& c : layer.path.commands) {
            if (c.op == PathCommand::Op::Close) continue;
            double dx, dy;
            toDevice.Apply(c.x, c.y, dx, dy);
            out.Include(dx, dy);
            if (c.op == PathCommand::Op::CurveTo) {
                toDevice.Apply(c.cx, c.cy, dx, dy);
                out.Include(dx, dy);
            }
            any = true;
        }
        // Layers without points add no padding, and neither do fills; a line style index out of
        // range is skipped, as DrawGeometry skips it.
        if (!any || !layer.stroke || layer.style >= int(geometry.lines.size())) continue;
        const LineStyle& line = geometry.lines[layer.style];
        // Wider than any pen the renderer picks: at least a device pixel, in
        // device pixels when not scaled, and the longest a miter may reach.
        double width = std::max(line.width, scale > 0 ? 1.0 / scale : line.width) * norm;
        // DrawGeometry strokes such a line at max(1, width * by) device pixels, where by is the
        // horizontal or vertical scale, both at most norm, or the stage scale in device pixels per
        // twip; this bound covers every one of those choices.
        if (!line.scaleHorizontally || !line.scaleVertically)
            width = std::max({width, 1.0, line.width * std::max(norm, stageScale / swf::kTwipsPerPixel)});
        // A miter can reach miterLimit half-widths past its corner; other joins and square caps,
        // whose corners lie about 1.41 half-widths out, are covered by 1.5. For a 4-pixel miter
        // line with limit 3 the pad is 4 / 2 * 3 = 6 pixels.
        double reach = std::max(1.5, line.join == JoinStyle::Miter ? line.miterLimit : 1.5);
        // The largest pad of any stroke layer is applied to the whole box, not per layer.
        pad = std::max(pad, width / 2 * reach);
    }
    if (out.Empty()) return true;
    pad += kEdge;
    box = {out.xMin - pad, out.yMin - pad, out.xMax + pad, out.yMax + pad};
    return std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) && std::isfinite(box.y1);
}

// Pieces are stored in drawing order, which Compare checks; the current masks_ hash and the
// object's ratio go with each piece so a change in either counts as a change.
void FrameChanges::Add(const DisplayObject& object, const void* content, const swf::Matrix& toDevice,
                       const swf::ColorTransform& cx, bool maskMode, bool changing, bool bounded,
                       const DeviceBox& box) {
    now_.push_back({&object, content, toDevice, cx, object.ratio, masks_, maskMode, changing, bounded, box});
}

// Follows DrawList: objects are visited in depth order, and a clip-depth object masks the
// following depths up to its clipDepth. Its own pieces are collected in mask mode, then masks_ is
// mixed with its address so everything beneath carries a different hash than it would unmasked.
bool FrameChanges::CollectList(const std::map<int, std::shared_ptr<DisplayObject>>& objects,
                               const swf::Matrix& toDevice, const swf::ColorTransform& cx, int nesting,
                               bool maskMode) {
    struct OpenMask {
        int lastDepth;
        uint64_t outer;
    };
    std::vector<OpenMask> open;
    bool ok = true;
    for (const auto& [depth, object] : objects) {
        // A depth past the innermost mask's last depth closes it and brings back the outer hash; a
        // mask at depth 3 with clipDepth 7 covers depths 4 to 7 and closes at depth 8.
        while (!open.empty() && depth > open.back().lastDepth) {
            masks_ = open.back().outer;
            open.pop_back();
        }
        if (object->clipDepth > 0 && !maskMode) {
            // Once ok is false the short-circuit skips collecting the rest, since the frame will
            // be drawn whole anyway.
            ok = ok && Collect(*object, toDevice, cx, nesting + 1, true);
            open.push_back({object->clipDepth, masks_});
            masks_ = Mix(masks_, object.get());
            continue;
        }
        // Masks inside a mask are skipped, as the renderer skips them.
        if (object->clipDepth > 0) continue;
        // Inside a mask every child just adds coverage, as in the renderer, so filters, blend
        // modes and script masks do not matter here.
        if (maskMode) {
            ok = ok && Collect(*object, toDevice, cx, nesting + 1, true);
            continue;
        }
        // Script masks, filters and blend modes reach beyond the pieces' own boxes.
        if (object->IsMask() || object->Mask()) return false;
        // Invisible objects are skipped by Collect and by the renderer's filtered and blended
        // paths, so only visible ones stop piecewise comparison.
        if (object->visible && (!object->filters.empty() || object->blendMode != swf::BlendMode::Normal))
            return false;
        ok = ok && Collect(*object, toDevice, cx, nesting + 1, false);
    }
    while (!open.empty()) {
        masks_ = open.back().outer;
        open.pop_back();
    }
    return ok;
}

// Follows DrawObject case by case so each Piece stands for one draw call; things that draw nothing
// return true without a piece. False means the frame cannot be compared piece by piece.
bool FrameChanges::Collect(const DisplayObject& object, const swf::Matrix& parentToDevice,
                           const swf::ColorTransform& parentCx, int nesting, bool maskMode) {
    // Past the nesting limit the renderer draws nothing, so there is nothing to note.
    if ((!object.visible && !maskMode) || nesting > limits::kMaxDisplayDepth) return true;
    swf::Matrix toDevice = parentToDevice * object.matrix;
    swf::ColorTransform cx = parentCx * object.colorTransform;
    // Alpha multiplier and offset both at or below zero leave the object fully transparent, as in
    // DrawObject; masks ignore colour, so mask mode goes on.
    if (!maskMode && cx.am <= 0 && cx.aa <= 0) return true;
    // A cached bitmap is drawn moved onto whole pixels, off the box its matrix gives.
    if ((object.opaqueBackground && !maskMode) || object.scrollRect || object.cacheAsBitmap) return false;
    DeviceBox box;
    switch (object.Type()) {
    case DisplayType::MovieClip: {
        const auto& clip = static_cast<const MovieClip&>(object);
        // A drawing is changed in place, so its pointer alone cannot show a change: it is marked
        // changing and redrawn every frame it shows.
        if (const Drawing* drawing = clip.GetDrawing(); drawing && !drawing->Empty()) {
            bool bounded = GeometryDeviceBox(drawing->Geometry(), toDevice, stageScale_, box);
            Add(object, drawing, toDevice, cx, maskMode, true, bounded, box);
        }
        // The clip's children follow its drawing, the order DrawObject draws them in.
        return CollectList(clip.DisplayList(), toDevice, cx, nesting, maskMode);
    }
    // A button draws nothing of its own, only its state objects.
    case DisplayType::Button:
        return CollectList(static_cast<const ButtonObject&>(object).StateObjects(), toDevice, cx, nesting,
                           maskMode);
    case DisplayType::TextField: {
        // A text field's content changes in place, so it is marked changing and its box is its
        // local bounds.
        bool bounded = RectDeviceBox(object.LocalBounds(), toDevice, box);
        Add(object, object.CharacterDef(), toDevice, cx, maskMode, true, bounded, box);
        return true;
    }
    case DisplayType::Graphic: {
        const Character* character = object.CharacterDef();
        // Pixel objects are checked before the character, as in DrawObject; their pixels can
        // change in place, hence changing.
        if (const auto* shown = dynamic_cast<const PixelsObject*>(&object); shown && shown->pixels) {
            bool bounded = RectDeviceBox(object.LocalBounds(), toDevice, box);
            Add(object, shown->pixels.get(), toDevice, cx, maskMode, true, bounded, box);
            return true;
        }
        if (!character) return true;
        // Shape definitions do not change, so an unchanged pointer, matrix and colour transform
        // mean unchanged pixels.
        if (character->Kind() == CharacterKind::Shape) {
            bool bounded = GeometryDeviceBox(static_cast<const ShapeDefinition*>(character)->geometry,
                                             toDevice, stageScale_, box);
            Add(object, character, toDevice, cx, maskMode, false, bounded, box);
        } else if (character->Kind() == CharacterKind::MorphShape) {
            // The morph shape's box is taken at this frame's ratio; Compare also compares the
            // ratio itself.
            bool bounded = GeometryDeviceBox(
                static_cast<const MorphShapeDefinition*>(character)->GeometryAt(object.ratio), toDevice,
                stageScale_, box);
            Add(object, character, toDevice, cx, maskMode, false, bounded, box);
        } else {
            // Other kinds, such as static text, get no box: they cost nothing while unchanged, but
            // any change to them makes the whole surface redraw.
            Add(object, character, toDevice, cx, maskMode, false, false, box);
        }
        return true;
    }
    }
    // Types not listed draw nothing.
    return true;
}

// Returns false when the frames cannot be compared piece by piece; region may then hold partial
// rectangles, which Note discards.
bool FrameChanges::Compare(cairo_region_t* region, int width, int height) const {
    std::unordered_map<const DisplayObject*, std::size_t> before;
    before.reserve(last_.size());
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (!before.emplace(last_[i].object, i).second) return false;
    std::vector<bool> kept(last_.size(), false);
    double area = 0, limit = kMostChanged * double(width) * double(height);
    // Rounds the box outward to whole pixels and clips it to the surface, so 10.3 to 20.6 marks
    // columns 10 to 20. Off-surface boxes mark nothing and succeed; an unknown box or passing the
    // area limit fails.
    auto mark = [&](const Piece& p) {
        if (!p.bounded) return false;
        double x0 = std::max(0.0, std::floor(p.box.x0)), y0 = std::max(0.0, std::floor(p.box.y0));
        double x1 = std::min(double(width), std::ceil(p.box.x1)),
               y1 = std::min(double(height), std::ceil(p.box.y1));
        if (x1 <= x0 || y1 <= y0) return true;
        area += (x1 - x0) * (y1 - y0);
        if (area > limit) return false;
        cairo_rectangle_int_t r{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
        cairo_region_union_rectangle(region, &r);
        return true;
    };
    // Matched pieces must keep their relative order: if last frame had A then B and this frame has
    // B then A, B matches index 1, A then matches index 0 below it, and the whole surface is
    // drawn.
    std::size_t lastMatched = 0;
    bool anyMatched = false;
    for (const Piece& p : now_) {
        auto found = before.find(p.object);
        if (found == before.end()) {
            if (!mark(p)) return false;
            continue;
        }
        std::size_t i = found->second;
        // A piece that moved past another must be drawn in its new order everywhere.
        if (kept[i] || (anyMatched && i < lastMatched)) return false;
        kept[i] = true;
        lastMatched = i;
        anyMatched = true;
        const Piece& q = last_[i];
        // Pieces marked changing are never the same. A change marks both boxes: the old one to
        // clear what was there, the new one to draw what is there now.
        bool same = !p.changing && !q.changing && p.content == q.content && p.toDevice == q.toDevice &&
                    p.cx == q.cx && p.ratio == q.ratio && p.masks == q.masks && p.maskMode == q.maskMode;
        if (!same && (!mark(p) || !mark(q))) return false;
    }
    // Pieces that showed last frame and not now must be cleared.
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (!kept[i] && !mark(last_[i])) return false;
    return true;
}

cairo_region_t* FrameChanges::Note(const std::vector<const MovieClip*>& roots,
                                   const swf::Matrix& stageToDevice, int width, int height,
                                   bool lastFrameKept) {
    // Computed as in Renderer::Draw, so boxes use the same stage scale the renderer's non-scaling
    // strokes use.
    stageScale_ = std::sqrt(std::abs(stageToDevice.a * stageToDevice.d - stageToDevice.b * stageToDevice.c)) *
                  swf::kTwipsPerPixel;
    if (!std::isfinite(stageScale_)) stageScale_ = 1;
    now_.clear();
    masks_ = 0;
    bool piecewise = true;
    for (const MovieClip* root : roots)
        piecewise = piecewise && Collect(*root, stageToDevice, swf::ColorTransform{}, 0, false);
    cairo_rectangle_int_t all{0, 0, width, height};
    cairo_region_t* region = cairo_region_create();
    // The whole surface is drawn when collection failed, when there is no complete list from
    // before, when the caller's surface lost the last frame, or when Compare gives up.
    if (!(piecewise && haveLast_ && lastFrameKept && Compare(region, width, height))) {
        cairo_region_destroy(region);
        region = cairo_region_create_rectangle(&all);
    }
    // The swap keeps this frame for the next comparison and reuses the old vector's storage, which
    // the next call clears.
    std::swap(last_, now_);
    // An incomplete list must not be compared against, so the next frame is then drawn whole.
    haveLast_ = piecewise;
    return region;
}

}  // namespace flash
