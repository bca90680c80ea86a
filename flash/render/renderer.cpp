/*
 * Draws a display tree onto a cairo context. Draw, or DrawContent for one object, sets up the
 * context and shared state, after which DrawList walks children in depth order and DrawObject
 * dispatches each object to shapes, static text, text fields or pixels. Clip-depth and script
 * masks draw into cairo groups that are painted through one another. Filters and blend modes draw
 * into offscreen surfaces or groups that Composite lays back onto the target. FillPattern turns
 * fill styles into cairo patterns, with AddStops rewriting gradient stops for cairo. cr_ is
 * swapped for filter surfaces, layers_ counts enclosing offscreen layers, and culling_ with cull_
 * skips shapes off the clip.
 */
#include "flash/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "flash/avm1/bitmap_pixels.h"
#include "flash/characters/font.h"
#include "flash/characters/morph_shape.h"
#include "flash/characters/text.h"
#include "flash/display/button_object.h"
#include "flash/display/movie_clip.h"
#include "flash/display/pixels_object.h"
#include "flash/display/text_field.h"
#include "flash/render/text_layout.h"
#include "flash/limits.h"
#include "flash/movie_definition.h"
#include "flash/render/cairo_path.h"
#include "flash/render/filters.h"
#include "flash/render/scanline_fill.h"

namespace flash {
namespace {

// Used for both ends of linear gradients and the radius of radial ones.
constexpr double kGradientHalfSize = 16384;  // gradients are defined on a square of 32768 twips
constexpr double kMaxFilterSurface = 8192;   // device pixels a side; larger objects draw unfiltered

// cairo's matrix fields are xx, yx, xy, yy, x0, y0, so b and c land where both libraries map (x,
// y) to (a x + c y + tx, b x + d y + ty).
cairo_matrix_t ToCairo(const swf::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// The same test FrameChanges applies, so what one calls drawn nowhere the other does too.
bool Usable(const swf::Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && det != 0 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Channels of 0 to 255 become cairo's 0 to 1; offset is already in 0 to 1.
void AddStop(cairo_pattern_t* p, double offset, swf::Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// The sRGB transfer curve and its inverse.
double ToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double ToSrgb(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// The colour a share t of the way from a to b, blended in sRGB or in linear light.
swf::Rgba Mix(swf::Rgba a, swf::Rgba b, double t, bool linear) {
    // Halfway from black to white (t = 0.5) gives 128 in sRGB but 188 through linear light, since
    // ToSrgb(0.5) is about 0.735. Alpha is always blended directly.
    auto mix = [&](uint8_t from, uint8_t to) {
        double v = linear ? ToSrgb(ToLinear(from / 255.0) * (1 - t) + ToLinear(to / 255.0) * t)
                          : (from / 255.0) * (1 - t) + (to / 255.0) * t;
        return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), uint8_t(std::lround(a.a * (1 - t) + b.a * t))};
}

// A gradient that blends in linear light holds its colours as eight-bit linear values
// (cut, not rounded): dark channels come out darker than given.
swf::Rgba ThroughLinear(swf::Rgba c) {
    // A channel of 10 is 0.0030 in linear light, 0.77 of a step, which the floor cuts to 0, so it
    // comes back as 0.
    auto channel = [](uint8_t v) {
        double linear = std::floor(ToLinear(v / 255.0) * 255) / 255;
        return uint8_t(std::lround(std::clamp(ToSrgb(linear), 0.0, 1.0) * 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// A gradient's colour at a position blends the first stop whose ratio reaches it with
// the stop before; past every ratio it is the last stop's colour. Stops whose ratios go
// back are thus only the start of the next blend. cairo wants rising offsets: the
// stops are turned into that form, and as cairo blends in sRGB, a gradient that
// blends in linear light gets extra stops between each pair.
void AddStops(cairo_pattern_t* p, const FillStyle& fill, const swf::ColorTransform& cx) {
    // Linear light turns into sRGB steeply near 0: the extra stops crowd towards both
    // ends of each pair, where one channel or another is dark.
    constexpr int kSteps = 10;
    if (fill.stops.empty()) return;
    struct Point {
        double offset;
        swf::Rgba colour;
    };
    std::vector<Point> points;
    // Only blended pairs of a linear-light gradient with rising offset get extra stops; equal
    // offsets are a hard step and get none. The cosine spacing puts k = 1 at t of about 0.024 and
    // k = 5 at 0.5.
    auto add = [&](double offset, swf::Rgba c, bool blend) {
        if (blend && fill.linearRgb && !points.empty() && points.back().offset < offset) {
            Point from = points.back();
            for (int k = 1; k < kSteps; ++k) {
                double t = (1 - std::cos(std::numbers::pi * k / kSteps)) / 2;
                points.push_back({from.offset + (offset - from.offset) * t, Mix(from.colour, c, t, true)});
            }
        }
        points.push_back({offset, c});
    };
    auto colourOf = [&](const GradientStop& stop) {
        swf::Rgba c = cx.Apply(stop.color);
        return fill.linearRgb ? ThroughLinear(c) : c;
    };
    // reached is the highest ratio met so far and atReached the colour there. With ratios 0 red,
    // 200 blue, 100 green, 255 white, the green stop never reaches past 200 and only starts the
    // last blend; at 200 the colour jumps from blue to green blended 100/155 of the way to white.
    swf::Rgba previous = colourOf(fill.stops[0]);
    double previousRatio = fill.stops[0].ratio, reached = previousRatio;
    add(reached, previous, false);
    swf::Rgba atReached = previous;
    for (std::size_t i = 1; i < fill.stops.size(); ++i) {
        swf::Rgba c = colourOf(fill.stops[i]);
        double ratio = fill.stops[i].ratio;
        // A stop whose ratio does not pass reached is the first to reach no position; it only
        // serves as the start of the next blend.
        if (ratio > reached) {
            swf::Rgba start =
                Mix(previous, c, (reached - previousRatio) / (ratio - previousRatio), fill.linearRgb);
            // Two stops at one offset give cairo a hard step.
            if (start != atReached) add(reached, start, false);
            add(ratio, c, true);
            reached = ratio;
            atReached = c;
        }
        previous = c;
        previousRatio = ratio;
    }
    // After falling ratios the last stop differs from the colour reached, and past every ratio the
    // colour is the last stop's, so a step to it is added at the top.
    if (previous != atReached) add(reached, previous, false);
    for (const Point& point : points) AddStop(p, point.offset / 255.0, point.colour);
}

// Any mode other than reflect and repeat pads.
cairo_extend_t Extend(SpreadMode mode) {
    switch (mode) {
    case SpreadMode::Reflect: return CAIRO_EXTEND_REFLECT;
    case SpreadMode::Repeat: return CAIRO_EXTEND_REPEAT;
    default: return CAIRO_EXTEND_PAD;
    }
}

}  // namespace

// cairo rejects a non-invertible matrix; callers draw nothing when this returns false.
bool Renderer::SetMatrix(const swf::Matrix& m) {
    if (!Usable(m)) return false;
    cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(cr_, &cm);
    return true;
}

// Only culls while culling_ is on; a shape whose box cannot be told is drawn, never skipped.
bool Renderer::Outside(const ShapeGeometry& geometry, const swf::Matrix& toDevice) const {
    DeviceBox box;
    return culling_ && GeometryDeviceBox(geometry, toDevice, stageScale_, box) && !box.Overlaps(cull_);
}

// The caller's claim that the last frame is kept only holds when it was drawn on a surface equal
// to this one.
cairo_region_t* Renderer::Changes(const std::vector<const MovieClip*>& roots,
                                  const swf::Matrix& stageToDevice, const Surface& surface, bool kept) {
    kept = kept && lastSurface_ == surface;
    lastSurface_ = surface;
    return changes_.Note(roots, stageToDevice, surface.width, surface.height, kept);
}

void Renderer::Draw(cairo_t* cr, const MovieClip& root, const swf::Matrix& stageToDevice, bool antialias) {
    cr_ = cr;
    antialias_ = antialias;
    stageToDevice_ = stageToDevice;
    // Twips to device pixels; filter sizes are in stage pixels of twenty twips.
    stageScale_ = std::sqrt(std::abs(stageToDevice.a * stageToDevice.d - stageToDevice.b * stageToDevice.c)) *
                  swf::kTwipsPerPixel;
    if (!std::isfinite(stageScale_)) stageScale_ = 1;
    // The save and restore bring back the caller's antialias mode, fill rule and matrix.
    cairo_save(cr_);
    cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_identity_matrix(cr_);
    // The clip is read in device space, where GeometryDeviceBox puts shape boxes.
    cairo_clip_extents(cr_, &cull_.x0, &cull_.y0, &cull_.x1, &cull_.y1);
    culling_ = true;
    DrawObject(root, stageToDevice, swf::ColorTransform{}, 0, false);
    culling_ = false;
    cairo_restore(cr_);
    // The bitmap cache hears of the end of a frame only from Draw, not from DrawContent.
    bitmaps_.EndFrame();
    // Clearing cr_ keeps nothing drawing through the caller's context after return.
    cr_ = nullptr;
}

// objectToDevice already holds the object's own matrix. A clip draws its drawing and children
// directly; any other object goes through DrawObject, which multiplies object.matrix in again, so
// inverse cancels it. Culling stays off and nesting counts from the object's own place.
void Renderer::DrawContent(cairo_t* cr, const DisplayObject& object, const swf::Matrix& objectToDevice,
                           const swf::ColorTransform& cx, bool antialias) {
    swf::Matrix inverse;
    if (!object.matrix.Invert(inverse)) return;
    cr_ = cr;
    antialias_ = antialias;
    stageToDevice_ = objectToDevice;
    stageScale_ =
        std::sqrt(std::abs(objectToDevice.a * objectToDevice.d - objectToDevice.b * objectToDevice.c)) *
        swf::kTwipsPerPixel;
    if (!std::isfinite(stageScale_)) stageScale_ = 1;
    cairo_save(cr_);
    cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    if (const auto* clip = dynamic_cast<const MovieClip*>(&object)) {
        if (const Drawing* drawing = clip->GetDrawing(); drawing && !drawing->Empty())
            DrawGeometry(drawing->Geometry(), objectToDevice, cx, false, nullptr);
        DrawList(clip->DisplayList(), objectToDevice, cx, object.Nesting(), false);
    } else {
        DrawObject(object, objectToDevice * inverse, cx, object.Nesting(), false);
    }
    cairo_restore(cr_);
    cr_ = nullptr;
}

// A clip-depth object is drawn in mask mode into a group, kept as a pattern, and a new group is
// opened for the depths it covers; closeMask paints that content through the mask. Open masks
// nest, and a depth past the innermost one's clipDepth closes it.
void Renderer::DrawList(const ObjectList& objects, const swf::Matrix& toDevice, const swf::ColorTransform& cx,
                        int nesting, bool maskMode) {
    struct OpenMask {
        int lastDepth;
        cairo_pattern_t* mask;
    };
    std::vector<OpenMask> masks;
    auto closeMask = [&] {
        // The content group is the innermost and is popped first; identity puts the pattern back
        // at the device positions it was drawn at.
        cairo_pattern_t* content = cairo_pop_group(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source(cr_, content);
        cairo_mask(cr_, masks.back().mask);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(masks.back().mask);
        masks.pop_back();
    };
    for (const auto& [depth, object] : objects) {
        while (!masks.empty() && depth > masks.back().lastDepth) closeMask();
        if (object->clipDepth > 0 && !maskMode) {
            cairo_identity_matrix(cr_);  // groups are pushed and painted in device space
            cairo_push_group(cr_);
            DrawObject(*object, toDevice, cx, nesting + 1, true);
            cairo_pattern_t* mask = cairo_pop_group(cr_);
            masks.push_back({object->clipDepth, mask});
            cairo_identity_matrix(cr_);
            // The content group is pushed after the mask group is popped, so the covered depths
            // draw into it.
            cairo_push_group(cr_);
            continue;
        }
        if (object->clipDepth > 0) continue;  // masks inside a mask add nothing
        if (maskMode) {
            DrawObject(*object, toDevice, cx, nesting + 1, true);
            continue;
        }
        if (object->IsMask()) continue;  // drawn only where it masks
        // A script mask: the object is drawn through the mask object's coverage.
        if (auto mask = object->Mask())
            DrawMasked(*object, *mask, toDevice, cx, nesting + 1);
        else
            DrawPlaced(*object, toDevice, cx, nesting + 1);
    }
    while (!masks.empty()) closeMask();
}

void Renderer::DrawObject(const DisplayObject& object, const swf::Matrix& parentToDevice,
                          const swf::ColorTransform& parentCx, int nesting, bool maskMode) {
    // Mask mode ignores visibility: an invisible object still masks.
    if ((!object.visible && !maskMode) || nesting > limits::kMaxDisplayDepth) return;
    swf::Matrix toDevice = parentToDevice * object.matrix;
    swf::ColorTransform cx = parentCx * object.colorTransform;
    if (!maskMode && cx.am <= 0 && cx.aa <= 0) return;  // fully transparent
    if (object.cacheAsBitmap && !maskMode) {
        // Drawn as one cached picture, which lies on whole device pixels: its corner, the
        // top-left of the bounds on the device, moves to the nearest pixel (halves go
        // down-right) and the content moves with it.
        swf::Rect bounds = object.LocalBounds();
        if (!bounds.Empty()) {
            swf::Rect onDevice = toDevice.Apply(bounds);
            // A corner at x 10.5 moves to 11 (by +0.5) and one at 10.4 to 10 (by -0.4).
            toDevice.tx += std::floor(onDevice.xMin + 0.5) - onDevice.xMin;
            toDevice.ty += std::floor(onDevice.yMin + 0.5) - onDevice.yMin;
        }
    }
    // The background is filled over the local bounds under the object's matrix, before the scroll
    // clip and before the content; masks skip it.
    if (object.opaqueBackground && !maskMode) {
        swf::Rect bounds = object.LocalBounds();
        if (!bounds.Empty() && SetMatrix(toDevice)) {
            swf::Rgba c = *object.opaqueBackground;
            cairo_new_path(cr_);
            cairo_rectangle(cr_, bounds.xMin, bounds.yMin, bounds.Width(), bounds.Height());
            cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
            cairo_fill(cr_);
        }
    }
    bool scrolled = object.scrollRect.has_value();
    // The clip is saved here and restored after the content, so it ends with this object.
    if (scrolled) {
        // Only the rectangle shows, with its corner at the object's origin.
        const swf::Rect& r = *object.scrollRect;
        cairo_save(cr_);
        if (SetMatrix(toDevice)) {
            cairo_new_path(cr_);
            cairo_rectangle(cr_, 0, 0, r.Width(), r.Height());
            cairo_clip(cr_);
        }
        // With a rectangle starting at (100, 50), content at (100, 50) lands at the object's
        // origin.
        toDevice = toDevice * swf::Matrix::Translate(-r.xMin, -r.yMin);
    }
    switch (object.Type()) {
    case DisplayType::MovieClip: {
        const auto& clip = static_cast<const MovieClip&>(object);
        // A drawing is culled only when its box lies off the clip; the children are walked either
        // way.
        if (const Drawing* drawing = clip.GetDrawing();
            drawing && !drawing->Empty() && !Outside(drawing->Geometry(), toDevice))
            DrawGeometry(drawing->Geometry(), toDevice, cx, maskMode, nullptr);
        DrawList(clip.DisplayList(), toDevice, cx, nesting, maskMode);
        break;
    }
    case DisplayType::Button:
        DrawList(static_cast<const ButtonObject&>(object).StateObjects(), toDevice, cx, nesting, maskMode);
        break;
    case DisplayType::TextField:
        DrawTextField(static_cast<const TextFieldObject&>(object), toDevice, cx, maskMode);
        break;
    case DisplayType::Graphic: {
        const Character* character = object.CharacterDef();
        // Script pixels take precedence over the character, as FrameChanges checks.
        if (const auto* shown = dynamic_cast<const PixelsObject*>(&object); shown && shown->pixels) {
            DrawPixels(*shown, toDevice, cx, maskMode);
            break;
        }
        if (!character) break;
        if (character->Kind() == CharacterKind::Shape) {
            const ShapeGeometry& geometry = static_cast<const ShapeDefinition*>(character)->geometry;
            if (!Outside(geometry, toDevice)) DrawGeometry(geometry, toDevice, cx, maskMode, nullptr);
        } else if (character->Kind() == CharacterKind::MorphShape) {
            const ShapeGeometry& geometry =
                static_cast<const MorphShapeDefinition*>(character)->GeometryAt(object.ratio);
            if (!Outside(geometry, toDevice)) DrawGeometry(geometry, toDevice, cx, maskMode, nullptr);
        } else if (character->Kind() == CharacterKind::Text)
            DrawText(*static_cast<const TextDefinition*>(character), toDevice, cx, maskMode);
        break;
    }
    }
    if (scrolled) cairo_restore(cr_);
}

// The fill matrix scales each pixel to kTwipsPerPixel twips, and PixelsPattern inverts it for
// cairo. In mask mode the whole bounds rectangle covers, whatever the pixels' alpha.
void Renderer::DrawPixels(const PixelsObject& object, const swf::Matrix& toDevice,
                          const swf::ColorTransform& cx, bool maskMode) {
    swf::Rect bounds = object.LocalBounds();
    if (bounds.Empty() || !SetMatrix(toDevice)) return;
    cairo_pattern_t* source = nullptr;
    if (maskMode) {
        source = cairo_pattern_create_rgba(0, 0, 0, 1);
    } else {
        FillStyle fill;
        fill.kind = FillKind::Bitmap;
        fill.matrix = swf::Matrix::Scale(swf::kTwipsPerPixel, swf::kTwipsPerPixel);
        fill.repeating = false;
        fill.smoothed = object.smoothing;
        source = PixelsPattern(*object.pixels, fill, cx);
    }
    if (!source) return;
    cairo_set_source(cr_, source);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, bounds.xMin, bounds.yMin, bounds.Width(), bounds.Height());
    cairo_fill(cr_);
    cairo_pattern_destroy(source);
}

void Renderer::DrawPlaced(const DisplayObject& object, const swf::Matrix& parentToDevice,
                          const swf::ColorTransform& parentCx, int nesting) {
    // Filters take precedence over a blend mode, which DrawFiltered applies when compositing its
    // surface.
    if (!object.filters.empty()) {
        // Filters spread what lies outside the drawn pixels into them.
        bool culling = culling_;
        culling_ = false;
        DrawFiltered(object, parentToDevice, parentCx, nesting);
        culling_ = culling;
    } else if (object.blendMode != swf::BlendMode::Normal)
        DrawBlended(object, parentToDevice, parentCx, nesting);
    else
        DrawObject(object, parentToDevice, parentCx, nesting, false);
}

// The object is drawn into one group and the mask, in mask mode with no colour transform, into
// another; the content is then painted through the mask's alpha. The mask's own visibility does
// not matter, since mask mode ignores it.
void Renderer::DrawMasked(const DisplayObject& object, const DisplayObject& mask,
                          const swf::Matrix& parentToDevice, const swf::ColorTransform& parentCx,
                          int nesting) {
    // An invisible object draws nothing, not even its mask.
    if (!object.visible) return;
    cairo_identity_matrix(cr_);
    cairo_push_group(cr_);
    DrawPlaced(object, parentToDevice, parentCx, nesting);
    cairo_pattern_t* content = cairo_pop_group(cr_);
    // The mask is drawn where it sits on the display list, whoever its parent is.
    swf::Matrix maskParentToDevice = stageToDevice_;
    if (const MovieClip* parent = mask.ParentClip())
        maskParentToDevice = stageToDevice_ * parent->StageMatrix();
    cairo_identity_matrix(cr_);
    cairo_push_group(cr_);
    DrawObject(mask, maskParentToDevice, swf::ColorTransform{}, nesting, true);
    cairo_pattern_t* coverage = cairo_pop_group(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source(cr_, content);
    cairo_mask(cr_, coverage);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(coverage);
}

namespace {

// The blend modes cairo has an operator for.
bool CairoOperator(swf::BlendMode mode, bool inLayer, cairo_operator_t& op) {
    switch (mode) {
    case swf::BlendMode::Multiply: op = CAIRO_OPERATOR_MULTIPLY; return true;
    case swf::BlendMode::Screen: op = CAIRO_OPERATOR_SCREEN; return true;
    case swf::BlendMode::Lighten: op = CAIRO_OPERATOR_LIGHTEN; return true;
    case swf::BlendMode::Darken: op = CAIRO_OPERATOR_DARKEN; return true;
    case swf::BlendMode::Difference: op = CAIRO_OPERATOR_DIFFERENCE; return true;
    case swf::BlendMode::Add: op = CAIRO_OPERATOR_ADD; return true;
    case swf::BlendMode::Overlay: op = CAIRO_OPERATOR_OVERLAY; return true;
    case swf::BlendMode::HardLight: op = CAIRO_OPERATOR_HARD_LIGHT; return true;
    // Alpha and erase act on the surface of a blended ancestor; with none they draw
    // as normal.
    case swf::BlendMode::Alpha: op = inLayer ? CAIRO_OPERATOR_DEST_IN : CAIRO_OPERATOR_OVER; return true;
    case swf::BlendMode::Erase: op = inLayer ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER; return true;
    default:
        op = CAIRO_OPERATOR_OVER;
        return mode != swf::BlendMode::Subtract && mode != swf::BlendMode::Invert;
    }
}

// Subtract and invert, pixel by pixel, from the object's surface `top` onto `below`
// (both premultiplied ARGB; their device offsets place them on the same device).
void BlendPixels(cairo_surface_t* top, cairo_surface_t* below, swf::BlendMode mode) {
    if (cairo_surface_get_type(top) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(below) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(top) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_format(below) != CAIRO_FORMAT_ARGB32)
        return;
    // Flush before reading raw data, and mark the target dirty after writing, so cairo's view and
    // the bytes agree.
    cairo_surface_flush(top);
    cairo_surface_flush(below);
    double topX, topY, belowX, belowY;
    cairo_surface_get_device_offset(top, &topX, &topY);
    cairo_surface_get_device_offset(below, &belowX, &belowY);
    // A surface with device offset o holds device point p at pixel p + o, so top pixel x lies at
    // below pixel x - topX + belowX.
    int dx = int(std::lround(belowX - topX)), dy = int(std::lround(belowY - topY));
    int tw = cairo_image_surface_get_width(top), th = cairo_image_surface_get_height(top);
    int bw = cairo_image_surface_get_width(below), bh = cairo_image_surface_get_height(below);
    int ts = cairo_image_surface_get_stride(top), bs = cairo_image_surface_get_stride(below);
    const uint8_t* tp = cairo_image_surface_get_data(top);
    uint8_t* bp = cairo_image_surface_get_data(below);
    // Both loops cover only the overlap of the two surfaces.
    for (int y = std::max(0, -dy); y < th && y + dy < bh; ++y) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(tp + std::size_t(y) * ts);
        uint32_t* to = reinterpret_cast<uint32_t*>(bp + std::size_t(y + dy) * bs);
        for (int x = std::max(0, -dx); x < tw && x + dx < bw; ++x) {
            uint32_t s = from[x];
            uint32_t sa = s >> 24;
            // Fully transparent pixels of the object leave what is beneath.
            if (sa == 0) continue;
            uint32_t d = to[x + dx];
            int da = int(d >> 24);
            // Subtract keeps the coverage beneath; invert covers as the object does. Invert
            // turns over the colour beneath as stored, so what is transparent beneath turns
            // white.
            int outA = mode == swf::BlendMode::Subtract ? da : int(sa) + (da * (255 - int(sa)) + 127) / 255;
            uint32_t out = uint32_t(outA) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                int v;
                if (mode == swf::BlendMode::Subtract)
                    v = std::max(0, dc - sc);
                else
                    v = (dc * (255 - int(sa)) + (255 - dc) * int(sa) + 127) / 255;
                // Each channel is kept at or below the alpha, as premultiplied pixels require.
                out |= uint32_t(std::clamp(v, 0, outA)) << shift;
            }
            to[x + dx] = out;
        }
    }
    cairo_surface_mark_dirty(below);
}

}  // namespace

// Each group pushed bumps layers_, so alpha and erase on descendants act on this layer; the
// object's own mode is judged after the count drops again.
void Renderer::DrawBlended(const DisplayObject& object, const swf::Matrix& parentToDevice,
                           const swf::ColorTransform& parentCx, int nesting) {
    if (!object.visible) return;
    // A popped group's pattern carries the transformation in force when it was pushed;
    // groups are pushed and painted in device space.
    cairo_identity_matrix(cr_);
    cairo_push_group(cr_);
    ++layers_;
    DrawObject(object, parentToDevice, parentCx, nesting, false);
    --layers_;
    cairo_pattern_t* layer = cairo_pop_group(cr_);
    Composite(layer, object.blendMode);
    cairo_pattern_destroy(layer);
}

// Modes cairo has go through an operator; subtract and invert write the layer's pixels straight
// into the surface cr_ draws to, the current group's or the target's.
void Renderer::Composite(cairo_pattern_t* layer, swf::BlendMode mode) {
    cairo_operator_t op;
    if (CairoOperator(mode, layers_ > 0, op)) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source(cr_, layer);
        cairo_set_operator(cr_, op);
        cairo_paint(cr_);
        cairo_restore(cr_);
    } else {
        cairo_surface_t* surface = nullptr;
        if (cairo_pattern_get_surface(layer, &surface) == CAIRO_STATUS_SUCCESS)
            BlendPixels(surface, cairo_get_group_target(cr_), mode);
    }
}

// The object is drawn onto an ARGB surface laid over its device bounds, widened by how far the
// filters reach, and the filters run on its pixels before it is composited with its blend mode.
void Renderer::DrawFiltered(const DisplayObject& object, const swf::Matrix& parentToDevice,
                            const swf::ColorTransform& parentCx, int nesting) {
    if (!object.visible) return;
    swf::Rect local = object.LocalBounds();
    if (local.Empty()) return;
    swf::Rect bounds = (parentToDevice * object.matrix).Apply(local);
    // The filters see what the object drew around its bounds, as far as they reach,
    // limited to what can reach the visible part of the target.
    double margin = FilterMargin(object.filters, stageScale_) + 2;
    double clipLeft, clipTop, clipRight, clipBottom;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &clipLeft, &clipTop, &clipRight, &clipBottom);
    cairo_restore(cr_);
    // With margin 10, clip left 0 and bounds starting at 100, left is 100 - 10 = 90; bounds
    // starting at -500 give max(-500, -10) - 10 = -20, so pixels farther off the clip than two
    // margins are left out.
    double left = std::max(bounds.xMin, clipLeft - margin) - margin;
    double top = std::max(bounds.yMin, clipTop - margin) - margin;
    double right = std::min(bounds.xMax, clipRight + margin) + margin;
    double bottom = std::min(bounds.yMax, clipBottom + margin) + margin;
    // An empty area, or one wider or taller than kMaxFilterSurface, draws the object without its
    // filters and without its blend mode.
    if (!(right > left && bottom > top) || right - left > kMaxFilterSurface ||
        bottom - top > kMaxFilterSurface) {
        DrawObject(object, parentToDevice, parentCx, nesting, false);
        return;
    }
    int x0 = int(std::floor(left)), y0 = int(std::floor(top));
    int width = int(std::ceil(right)) - x0, height = int(std::ceil(bottom)) - y0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // If the surface cannot be made, the object is not drawn.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // Device point (x0, y0) becomes the surface's pixel (0, 0), so the object draws with its usual
    // device matrix.
    cairo_surface_set_device_offset(surface, -x0, -y0);
    cairo_t* target = cr_;
    cr_ = cairo_create(surface);
    // A new context starts from cairo's defaults and no clip, so antialias and fill rule are set
    // to match.
    cairo_set_antialias(cr_, antialias_ ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    // The filter surface counts as a layer for alpha and erase modes beneath.
    ++layers_;
    DrawObject(object, parentToDevice, parentCx, nesting, false);
    --layers_;
    cairo_destroy(cr_);
    cr_ = target;

    cairo_surface_flush(surface);
    // cairo's stride is in bytes; PixelBuffer wants it in 32-bit words.
    PixelBuffer pixels{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), width, height,
                       cairo_image_surface_get_stride(surface) / 4};
    // Filters run in list order, each on the previous one's result.
    for (const auto& filter : object.filters) ApplyFilter(filter, pixels, stageScale_);
    cairo_surface_mark_dirty(surface);
    cairo_pattern_t* layer = cairo_pattern_create_for_surface(surface);
    Composite(layer, object.blendMode);
    cairo_pattern_destroy(layer);
    cairo_surface_destroy(surface);
}

// A script's pixels with the colour transform applied, in a surface of their own (the
// script may change them before the next frame).
cairo_surface_t* PixelsSurface(const avm1::BitmapPixels& pixels, const swf::ColorTransform& cx) {
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Identity is tested once per surface so the common case does no arithmetic per pixel.
    bool identity = cx == swf::ColorTransform{};
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t p = pixels.At(x, y);
            if (!identity) {
                uint32_t a = p >> 24;
                swf::Rgba c{0, 0, 0, uint8_t(a)};
                if (a) {
                    c.r = uint8_t(std::min<uint32_t>(255, ((p >> 16) & 0xFF) * 255 / a));
                    c.g = uint8_t(std::min<uint32_t>(255, ((p >> 8) & 0xFF) * 255 / a));
                    c.b = uint8_t(std::min<uint32_t>(255, (p & 0xFF) * 255 / a));
                }
                c = cx.Apply(c);
                p = (uint32_t(c.a) << 24) | (uint32_t(c.r * c.a / 255) << 16) |
                    (uint32_t(c.g * c.a / 255) << 8) | uint32_t(c.b * c.a / 255);
            }
            row[x] = p;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// cairo's pattern matrix maps user space into the pattern, so it takes the inverse of the fill
// matrix; a fill matrix that cannot be inverted draws nothing.
cairo_pattern_t* Renderer::PixelsPattern(const avm1::BitmapPixels& pixels, const FillStyle& fill,
                                         const swf::ColorTransform& cx) {
    swf::Matrix inverse;
    if (!fill.matrix.Invert(inverse)) return nullptr;
    cairo_surface_t* surface = PixelsSurface(pixels, cx);
    if (!surface) return nullptr;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);  // the pattern holds it
    cairo_pattern_set_extend(p, fill.repeating ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Nearest-pixel sampling whenever smoothing is off or the frame is drawn without antialiasing.
    cairo_pattern_set_filter(p, fill.smoothed && antialias_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_matrix_t m = ToCairo(inverse);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

cairo_pattern_t* Renderer::FillPattern(const FillStyle& fill, const swf::ColorTransform& cx, bool maskMode) {
    // Masks only need coverage, so every fill becomes opaque black.
    if (maskMode) return cairo_pattern_create_rgba(0, 0, 0, 1);
    switch (fill.kind) {
    case FillKind::Solid: {
        swf::Rgba c = cx.Apply(fill.color);
        // A fully transparent solid colour returns no pattern, and DrawGeometry skips the layer.
        if (c.a == 0) return nullptr;
        return cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
    case FillKind::LinearGradient:
    case FillKind::RadialGradient:
    case FillKind::FocalGradient: {
        if (fill.stops.empty()) return nullptr;
        swf::Matrix inverse;
        // A gradient whose matrix cannot be inverted fills with its last stop's colour.
        if (!fill.matrix.Invert(inverse)) {
            swf::Rgba c = cx.Apply(fill.stops.back().color);
            return cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        }
        cairo_pattern_t* p = nullptr;
        if (fill.kind == FillKind::LinearGradient) {
            // The colour depends only on the gradient's x, which is a linear function of
            // the shape's coordinates: x = n . (u, v) + inverse.tx with n = (inverse.a,
            // inverse.c). The ends x = -16384 and x = +16384 placed along n give the same
            // colours without a pattern matrix. A small gradient far from the origin
            // would otherwise need a matrix with large entries, which cairo cannot turn
            // into its fixed-point form and then draws nothing at all.
            double nx = inverse.a, ny = inverse.c;
            double nn = nx * nx + ny * ny;
            // A non-finite normal returns no pattern and the layer is not drawn.
            if (!(nn > 0) || !std::isfinite(nn)) return nullptr;
            auto at = [&](double x, double& u, double& v) {
                u = (x - inverse.tx) * nx / nn;
                v = (x - inverse.tx) * ny / nn;
            };
            double x0, y0, x1, y1;
            at(-kGradientHalfSize, x0, y0);
            at(kGradientHalfSize, x1, y1);
            p = cairo_pattern_create_linear(x0, y0, x1, y1);
            AddStops(p, fill, cx);
            cairo_pattern_set_extend(p, Extend(fill.spread));
            return p;
        }
        // Radial gradients need the matrix; the circle is scaled by the matrix's own
        // scale so that the pattern matrix stays near the size of the shape's units.
        double k = std::sqrt(std::abs(fill.matrix.a * fill.matrix.d - fill.matrix.b * fill.matrix.c));
        // The focal point sits on the gradient's x axis, held just inside the circle.
        double focus = std::clamp(fill.focalPoint, -0.98, 0.98) * kGradientHalfSize * k;
        p = cairo_pattern_create_radial(focus, 0, 0, 0, 0, kGradientHalfSize * k);
        AddStops(p, fill, cx);
        cairo_pattern_set_extend(p, Extend(fill.spread));
        cairo_matrix_t m = ToCairo(swf::Matrix::Scale(k, k) * inverse);
        cairo_pattern_set_matrix(p, &m);
        return p;
    }
    case FillKind::Bitmap: {
        // Script pixels fill directly; otherwise the bitmap character is looked up by id.
        if (fill.pixels) return PixelsPattern(*fill.pixels, fill, cx);
        const Character* character = movie_.Find(fill.bitmapId);
        if (!character || character->Kind() != CharacterKind::Bitmap) return nullptr;
        swf::Matrix inverse;
        if (!fill.matrix.Invert(inverse)) return nullptr;
        cairo_surface_t* surface = bitmaps_.Surface(*static_cast<const BitmapDefinition*>(character), cx);
        if (!surface) return nullptr;
        // Unlike PixelsPattern, the surface from the bitmap cache is not destroyed here.
        cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_extend(p, fill.repeating ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p, fill.smoothed && antialias_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_matrix_t m = ToCairo(inverse);
        cairo_pattern_set_matrix(p, &m);
        return p;
    }
    }
    return nullptr;
}

// Each layer gets its own source and is filled or stroked in order. With glyphColour every layer,
// strokes included, is filled in that colour. Fills try FillWithScanlines first and fall back to
// cairo when it declines.
void Renderer::DrawGeometry(const ShapeGeometry& geometry, const swf::Matrix& toDevice,
                            const swf::ColorTransform& cx, bool maskMode, const swf::Rgba* glyphColour) {
    if (!SetMatrix(toDevice)) return;
    double scale = std::sqrt(std::abs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
    for (const auto& layer : geometry.layers) {
        cairo_pattern_t* source = nullptr;
        double deviceWidth = 0;  // > 0: the stroke's width in device pixels
        if (glyphColour) {
            // Masks need coverage only, so glyphs in mask mode are opaque black.
            swf::Rgba c = maskMode ? swf::Rgba{0, 0, 0, 255} : cx.Apply(*glyphColour);
            source = cairo_pattern_create_rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        } else if (!layer.stroke) {
            if (layer.style >= int(geometry.fills.size())) continue;
            source = FillPattern(geometry.fills[layer.style], cx, maskMode);
        } else {
            if (layer.style >= int(geometry.lines.size())) continue;
            const LineStyle& line = geometry.lines[layer.style];
            if (line.hasFill) {
                source = FillPattern(line.fill, cx, maskMode);
            } else {
                FillStyle solid;
                solid.color = line.color;
                source = FillPattern(solid, cx, maskMode);
            }
            // Strokes are at least one device pixel wide (hairlines included). A line
            // that does not follow both scales gets a round pen in device pixels.
            double width = std::max(line.width, scale > 0 ? 1.0 / scale : line.width);
            deviceWidth = 0;
            if (!line.scaleHorizontally || !line.scaleVertically) {
                double sx = std::hypot(toDevice.a, toDevice.b), sy = std::hypot(toDevice.c, toDevice.d);
                // A line that scales only horizontally takes the horizontal scale, only vertically
                // the vertical one, and neither the stage's device pixels per twip: a 40-twip line
                // on a stage at 0.05 is 2 pixels however the object is scaled.
                double by = line.scaleHorizontally ? sx
                            : line.scaleVertically ? sy
                                                   : stageScale_ / swf::kTwipsPerPixel;
                deviceWidth = std::max(1.0, line.width * by);
            }
            cairo_set_line_width(cr_, width);
            // cairo has one cap for both ends; the start cap is used.
            cairo_set_line_cap(cr_, CairoCap(line.startCap));
            cairo_set_line_join(cr_, CairoJoin(line.join));
            cairo_set_miter_limit(cr_, std::max(1.0, line.miterLimit));
        }
        // The stroke settings already made do no harm when the layer is skipped.
        if (!source) continue;
        if (!layer.stroke && FillWithScanlines(cr_, layer.path, source)) {
            cairo_pattern_destroy(source);
            continue;
        }
        cairo_set_source(cr_, source);
        cairo_new_path(cr_);
        AppendPath(cr_, layer.path);
        // The path is built under toDevice and cairo keeps it in device space, so switching to
        // identity before stroking makes the line width device pixels.
        if (layer.stroke && !glyphColour && deviceWidth > 0) {
            cairo_identity_matrix(cr_);
            cairo_set_line_width(cr_, deviceWidth);
            cairo_stroke(cr_);
            // The next layer's path needs toDevice again.
            SetMatrix(toDevice);
        } else if (layer.stroke && !glyphColour)
            cairo_stroke(cr_);
        else
            cairo_fill(cr_);
        cairo_pattern_destroy(source);
    }
}

void Renderer::DrawText(const TextDefinition& text, const swf::Matrix& toDevice,
                        const swf::ColorTransform& cx, bool maskMode) {
    // Each glyph sits at (x, run.y) in text space, scaled by height over emSize: a 240-twip run in
    // a 1024-unit font scales by about 0.234.
    swf::Matrix textToDevice = toDevice * text.matrix;
    for (const auto& run : text.runs) {
        const Character* character = movie_.Find(run.fontId);
        if (!character || character->Kind() != CharacterKind::Font) continue;
        const auto& font = static_cast<const FontDefinition&>(*character);
        double scale = run.height / font.emSize;
        double x = run.x;
        for (const auto& glyph : run.glyphs) {
            if (glyph.index < font.glyphs.size()) {
                swf::Matrix m =
                    textToDevice * swf::Matrix::Translate(x, run.y) * swf::Matrix::Scale(scale, scale);
                DrawGeometry(font.glyphs[glyph.index], m, cx, maskMode, &run.color);
            }
            // The advance applies even when the glyph index is out of range, so later glyphs keep
            // their places.
            x += glyph.advance;
        }
    }
}

namespace {

constexpr double kGutter = 40;  // text fields keep 2 pixels clear inside their bounds

// The first code that matches wins; -1 means the font lacks it.
int GlyphFor(const FontDefinition& font, uint32_t code) {
    for (std::size_t i = 0; i < font.codes.size() && i < font.glyphs.size(); ++i)
        if (font.codes[i] == code) return int(i);
    return -1;
}

}  // namespace

// Measures with draw false and draws with draw true using the same advances, so a measured width
// matches the drawn one. Returns the width in text units.
double Renderer::DrawGlyphLine(const FontDefinition& font, const std::string& utf8, double x, double baseline,
                               double height, swf::Rgba colour, const swf::Matrix& toDevice,
                               const swf::ColorTransform& cx, bool maskMode, bool draw) {
    double scale = height / font.emSize;
    double start = x;
    for (uint32_t code : CodePoints(utf8)) {
        int index = GlyphFor(font, code);
        if (index < 0) {
            x += height / 3;  // a character the font lacks keeps some room
            continue;
        }
        if (draw) {
            swf::Matrix m = toDevice * swf::Matrix::Translate(x, baseline) * swf::Matrix::Scale(scale, scale);
            DrawGeometry(font.glyphs[index], m, cx, maskMode, &colour);
        }
        // Without an advance table entry a glyph takes 0.6 em: 0.6 * 1024 units at scale 240 /
        // 1024 is 144 twips.
        double advance = std::size_t(index) < font.advances.size() ? font.advances[index] : font.emSize * 0.6;
        x += advance * scale;
    }
    return x - start;
}

void Renderer::DrawFieldFrame(const TextFieldObject& field, const swf::Matrix& toDevice,
                              const swf::ColorTransform& cx) {
    const swf::Rect& bounds = field.Bounds();
    const avm1::TextFieldSettings& settings = field.Settings();
    auto rgba = [](uint32_t rgb) {
        return swf::Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
    };
    auto setColour = [&](swf::Rgba colour) {
        swf::Rgba c = cx.Apply(colour);
        cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    };
    cairo_save(cr_);
    // Any rotation or skew takes the outline path under toDevice; only an upright field snaps to
    // pixels.
    if (toDevice.b != 0 || toDevice.c != 0) {
        // Turned or skewed: the outline of the bounds, a device pixel wide.
        cairo_rectangle(cr_, bounds.xMin, bounds.yMin, bounds.Width(), bounds.Height());
        if (settings.background) {
            setColour(rgba(settings.backgroundColor));
            cairo_fill_preserve(cr_);
        }
        if (settings.border) {
            setColour(rgba(settings.borderColor));
            double scale = std::sqrt(std::abs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
            // One over the scale is about one device pixel in the field's units.
            cairo_set_line_width(cr_, scale > 0 ? 1.0 / scale : swf::kTwipsPerPixel);
            cairo_stroke_preserve(cr_);
        }
        cairo_new_path(cr_);
        cairo_restore(cr_);
        return;
    }
    // Upright: the frame lies on whole pixels. The background covers the pixels inside
    // the bounds; the border is the one-pixel line on the pixels whose top-left corner
    // lies on the bounds' outline, the bottom-right corner pixel left clear.
    double ax = toDevice.a * bounds.xMin + toDevice.tx, bx = toDevice.a * bounds.xMax + toDevice.tx;
    double ay = toDevice.d * bounds.yMin + toDevice.ty, by = toDevice.d * bounds.yMax + toDevice.ty;
    // The corner snaps to the nearest pixel (halves go up-left) and the size is rounded on
    // its own, so a field keeps its size in pixels wherever it lies.
    auto snap = [](double v) { return std::ceil(v - 0.5); };
    // Bounds 0 to 2000 twips at scale 0.05 with tx 10.3 span 10.3 to 110.3; x0 = ceil(9.8) = 10
    // and the width rounds to 100, so x1 = 110.
    double x0 = snap(std::min(ax, bx)), x1 = x0 + snap(std::abs(bx - ax));
    double y0 = snap(std::min(ay, by)), y1 = y0 + snap(std::abs(by - ay));
    // Identity and no antialiasing let the rectangles fill whole device pixels exactly.
    cairo_identity_matrix(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr_);
    if (settings.background) {
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        setColour(rgba(settings.backgroundColor));
        cairo_fill(cr_);
    }
    if (settings.border) {
        cairo_rectangle(cr_, x0, y0, x1 - x0 + 1, 1);      // top
        cairo_rectangle(cr_, x0, y0 + 1, 1, y1 - y0);      // left
        cairo_rectangle(cr_, x1, y0 + 1, 1, y1 - y0 - 1);  // right
        cairo_rectangle(cr_, x0 + 1, y1, x1 - x0 - 1, 1);  // bottom
        setColour(rgba(settings.borderColor));
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

// The frame is drawn first, then text is clipped to the bounds. One colour and size, taken from
// the start of the text, serve the whole field. Text uses embedded outlines through DrawGlyphLine
// when the field allows it and the font has codes, and otherwise cairo's toy font at the field's
// size in twips, so it scales with the matrix.
void Renderer::DrawTextField(const TextFieldObject& field, const swf::Matrix& toDevice,
                             const swf::ColorTransform& cx, bool maskMode) {
    const EditTextDefinition& def = field.Definition();
    const avm1::TextFieldSettings& settings = field.Settings();
    const swf::Rect& b = field.Bounds();
    if (b.Empty() || !SetMatrix(toDevice)) return;
    cairo_save(cr_);
    if (!maskMode) DrawFieldFrame(field, toDevice, cx);
    cairo_rectangle(cr_, b.xMin, b.yMin, b.Width(), b.Height());
    cairo_clip(cr_);

    std::string text = field.Text();
    // One star per code point of the drawable text; the stars then pass through DrawableUtf8 like
    // any text.
    if (settings.password) text.assign(CodePoints(DrawableUtf8(text, movie_.Version() < 6)).size(), '*');
    text = DrawableUtf8(text, movie_.Version() < 6);
    // The colour of the text's start (or of new text) for the whole field.
    const CharFormat& first =
        field.Document().Length() > 0 ? field.Document().FormatAt(0) : field.NewTextFormat();
    uint32_t rgb = first.color.value_or(0);
    // The colour's alpha comes from the definition, not from the character format.
    swf::Rgba textColour{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), def.color.a};
    swf::Rgba colour = maskMode ? swf::Rgba{0, 0, 0, 255} : cx.Apply(textColour);

    const FontDefinition* font = nullptr;
    if (def.useOutlines && def.fontId) {
        const Character* c = movie_.Find(def.fontId);
        if (c && c->Kind() == CharacterKind::Font && !static_cast<const FontDefinition*>(c)->codes.empty())
            font = static_cast<const FontDefinition*>(c);
    }
    // Text in a device font covers nothing as a mask: only embedded outlines mask.
    if (maskMode && !font) {
        cairo_restore(cr_);
        return;
    }
    // A format size in pixels becomes twips; without one the definition's height is used.
    double height = first.size ? *first.size * swf::kTwipsPerPixel : def.fontHeight;
    // Without font metrics, 0.8 of the height is above the baseline and 0.2 below.
    double ascent = height * 0.8, descent = height * 0.2;
    if (font && font->ascent > 0) {
        ascent = font->ascent * height / font->emSize;
        descent = font->descent * height / font->emSize;
    }
    if (!font) {
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, height);
    }
    auto measure = [&](const std::string& line) {
        if (font) return DrawGlyphLine(*font, line, 0, 0, height, colour, toDevice, cx, maskMode, false);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, line.c_str(), &e);
        return e.x_advance;
    };
    double left = b.xMin + kGutter + def.leftMargin;
    double width = b.Width() - 2 * kGutter - def.leftMargin - def.rightMargin;
    auto lines = LayoutLines(text, true, settings.wordWrap, width, measure);
    double baseline = b.yMin + kGutter + ascent;
    // Lines stop once one's top reaches the bottom of the bounds; the clip cuts the last one.
    for (std::size_t i = 0; i < lines.size() && baseline - ascent < b.yMax; ++i) {
        const std::string& line = lines[i];
        double x = left + (i == 0 ? def.indent : 0);
        // Right and center alignment place the line from its measured width and drop the
        // first-line indent.
        if (def.align == TextAlign::Right)
            x = left + width - measure(line);
        else if (def.align == TextAlign::Center)
            x = left + (width - measure(line)) / 2;
        if (font) {
            DrawGlyphLine(*font, line, x, baseline, height, colour, toDevice, cx, maskMode, true);
            // DrawGeometry leaves the last glyph's matrix set; the field's matrix is put back.
            SetMatrix(toDevice);
        } else {
            cairo_set_source_rgba(cr_, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0,
                                  colour.a / 255.0);
            cairo_move_to(cr_, x, baseline);
            cairo_show_text(cr_, line.c_str());
        }
        // Lines are spaced by ascent plus descent plus the definition's leading.
        baseline += ascent + descent + def.leading;
    }
    cairo_restore(cr_);
}

}  // namespace flash
