/*
 * Fills a path by writing straight into the pixels of a cairo ARGB32 image target with the
 * scanline rasteriser and span painter, and returns false whenever the context holds a state it
 * cannot reproduce as cairo would. FillWithScanlines checks the operator, anti-aliasing, target
 * format and device scale, turns the clip into whole-pixel boxes with ClipBoxes, and reads cairo's
 * source back into solid, gradient-table or bitmap paint through SetPaint. The path is then mapped
 * to image pixels, swept into spans, and the touched rectangle is marked dirty. The raster and
 * gradient table are thread_local, so each thread reuses its own buffers from call to call.
 */
#include "flash/render/scanline_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flash/render/scanline_raster.h"
#include "flash/render/span_fill.h"

namespace flash {
namespace {

// A cairo bitmap source shrunk by more than this is filtered by more than its four
// nearest pixels: cairo keeps those fills.
constexpr double kMaxBilinearShrink = 1.33;

// Reads cairo's xx, yx, xy, yy, x0 and y0 in that order into the swf matrix.
swf::Matrix FromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// True only for values without a fraction, such as 3.0 but not 2.5, so each clip edge must lie on
// a pixel border.
bool Whole(double v) { return v == std::floor(v); }

// The whole-pixel rectangles the context may paint, in the target's pixels; false when
// its clip is not made of them.
bool ClipBoxes(cairo_t* cr, double offsetX, double offsetY, int width, int height,
               std::vector<PixelBox>& out) {
    // The clip rectangles are asked for under the identity matrix so they come back in device
    // units; the caller's matrix is put back straight after.
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_set_matrix(cr, &saved);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        // Adding the device offset moves each rectangle into the image's own pixel indices: a clip
        // x of -10 with an offset of 10 becomes column 0.
        double x0 = r.x + offsetX, y0 = r.y + offsetY, x1 = x0 + r.width, y1 = y0 + r.height;
        // A fractional edge means partly covered pixels, which boxes cannot express, so the whole
        // fill falls back to cairo.
        if (!Whole(x0) || !Whole(y0) || !Whole(x1) || !Whole(y1)) {
            ok = false;
            break;
        }
        // Boxes are clamped to the image; any left empty are dropped without failing.
        PixelBox box{int(std::max(x0, 0.0)), int(std::max(y0, 0.0)), int(std::min(x1, double(width))),
                     int(std::min(y1, double(height)))};
        if (!box.Empty()) out.push_back(box);
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

// Extends with no matching Spread, such as none, make gradients fall back to cairo.
bool SpreadOf(cairo_pattern_t* p, Spread& spread) {
    switch (cairo_pattern_get_extend(p)) {
    case CAIRO_EXTEND_PAD: spread = Spread::Pad; return true;
    case CAIRO_EXTEND_REPEAT: spread = Spread::Repeat; return true;
    case CAIRO_EXTEND_REFLECT: spread = Spread::Reflect; return true;
    default: return false;
    }
}

// Reads every colour stop back out of cairo into the lookup table; repeat spread is passed on to
// the table builder.
bool Table(cairo_pattern_t* p, Spread spread, GradientTable& table) {
    int count = 0;
    if (cairo_pattern_get_color_stop_count(p, &count) != CAIRO_STATUS_SUCCESS) return false;
    std::vector<ColourStop> stops(count);
    for (int i = 0; i < count; ++i) {
        ColourStop& s = stops[i];
        cairo_pattern_get_color_stop_rgba(p, i, &s.offset, &s.r, &s.g, &s.b, &s.a);
    }
    BuildGradientTable(stops, table, spread == Spread::Repeat);
    return true;
}

// Sets the painter to paint `source`; false for a source it cannot paint as cairo would.
bool SetPaint(SpanPainter& painter, cairo_pattern_t* source, const swf::Matrix& deviceToUser,
              GradientTable& table) {
    cairo_matrix_t pm;
    cairo_pattern_get_matrix(source, &pm);
    // The pattern matrix maps user space to pattern space, so composing it with deviceToUser lets
    // the painter take each device pixel straight into pattern space.
    const swf::Matrix deviceToPattern = FromCairo(pm) * deviceToUser;
    Spread spread;
    switch (cairo_pattern_get_type(source)) {
    case CAIRO_PATTERN_TYPE_SOLID: {
        double r, g, b, a;
        cairo_pattern_get_rgba(source, &r, &g, &b, &a);
        painter.SetSolid(PremultipliedArgb(r, g, b, a));
        return true;
    }
    case CAIRO_PATTERN_TYPE_LINEAR: {
        if (!SpreadOf(source, spread) || !Table(source, spread, table)) return false;
        double x0, y0, x1, y1;
        cairo_pattern_get_linear_points(source, &x0, &y0, &x1, &y1);
        painter.SetLinear(deviceToPattern, x0, y0, x1, y1, spread, &table);
        return true;
    }
    case CAIRO_PATTERN_TYPE_RADIAL: {
        if (!SpreadOf(source, spread) || !Table(source, spread, table)) return false;
        double x0, y0, r0, x1, y1, r1;
        cairo_pattern_get_radial_circles(source, &x0, &y0, &r0, &x1, &y1, &r1);
        painter.SetRadial(deviceToPattern, x0, y0, r0, x1, y1, r1, spread, &table);
        return true;
    }
    case CAIRO_PATTERN_TYPE_SURFACE: {
        cairo_extend_t extend = cairo_pattern_get_extend(source);
        // Only repeating and padded bitmaps are painted here.
        if (extend != CAIRO_EXTEND_REPEAT && extend != CAIRO_EXTEND_PAD) return false;
        cairo_surface_t* bitmap = nullptr;
        cairo_pattern_get_surface(source, &bitmap);
        if (cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE) return false;
        cairo_format_t format = cairo_image_surface_get_format(bitmap);
        if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
        double offsetX, offsetY;
        cairo_surface_get_device_offset(bitmap, &offsetX, &offsetY);
        const int width = cairo_image_surface_get_width(bitmap),
                  height = cairo_image_surface_get_height(bitmap);
        // A device offset on the bitmap would move its pixels against the pattern matrix, and an
        // empty bitmap has nothing to sample.
        if (offsetX != 0 || offsetY != 0 || width <= 0 || height <= 0) return false;
        bool smooth;
        switch (cairo_pattern_get_filter(source)) {
        case CAIRO_FILTER_NEAREST:
        case CAIRO_FILTER_FAST: smooth = false; break;
        case CAIRO_FILTER_BILINEAR: smooth = true; break;
        case CAIRO_FILTER_GOOD: {
            // Shrunk further, cairo averages more than the four nearest pixels.
            const swf::Matrix& m = deviceToPattern;
            // The matrix columns give how many bitmap pixels one device pixel spans: a bitmap
            // drawn at half size gives 2, above 1.33, so it is left to cairo.
            if (std::hypot(m.a, m.b) > kMaxBilinearShrink || std::hypot(m.c, m.d) > kMaxBilinearShrink)
                return false;
            smooth = true;
            break;
        }
        default: return false;
        }
        // Pending cairo drawing on the bitmap must reach memory before its data is read.
        cairo_surface_flush(bitmap);
        const uint8_t* data = cairo_image_surface_get_data(bitmap);
        if (!data) return false;
        painter.SetBitmap(deviceToPattern, data, width, height, cairo_image_surface_get_stride(bitmap),
                          format == CAIRO_FORMAT_RGB24, extend == CAIRO_EXTEND_REPEAT, smooth);
        return true;
    }
    default: return false;
    }
}

}  // namespace

bool FillWithScanlines(cairo_t* cr, const Path& path, cairo_pattern_t* source) {
    thread_local ScanlineRaster raster;
    thread_local GradientTable table;
    // Other operators, or no anti-aliasing, give results the span painter does not reproduce.
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE)
        return false;
    // The group target is used so fills inside a pushed group land on the group's surface.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double scaleX, scaleY, offsetX, offsetY;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    std::vector<PixelBox> clips;
    if (!ClipBoxes(cr, offsetX, offsetY, width, height, clips)) return false;
    // The union of all clip boxes bounds the rasteriser; with no boxes it stays empty.
    PixelBox bounds = clips.empty() ? PixelBox{} : clips[0];
    for (const PixelBox& box : clips) {
        bounds.x0 = std::min(bounds.x0, box.x0);
        bounds.y0 = std::min(bounds.y0, box.y0);
        bounds.x1 = std::max(bounds.x1, box.x1);
        bounds.y1 = std::max(bounds.y1, box.y1);
    }

    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // The device offset is applied after the context matrix so path points land in the same image
    // pixel indices as the clip boxes.
    const swf::Matrix userToDevice = swf::Matrix::Translate(offsetX, offsetY) * FromCairo(ctm);
    swf::Matrix deviceToUser;
    // A singular matrix, such as a zero scale, cannot map pixels back to user space, so cairo
    // handles it.
    if (!userToDevice.Invert(deviceToUser)) return false;
    // Cairo's pending drawing must be flushed before pixels are written directly.
    cairo_surface_flush(target);
    PixelTarget pixels{cairo_image_surface_get_data(target), width, height,
                       cairo_image_surface_get_stride(target)};
    if (!pixels.data) return false;
    SpanPainter painter(pixels, std::move(clips));
    // The source is checked before the empty test so an unsupported source still falls back even
    // when nothing would be drawn.
    if (!SetPaint(painter, source, deviceToUser, table)) return false;
    // An empty clip or path draws nothing, the same as cairo would, so it counts as done.
    if (bounds.Empty() || path.Empty()) return true;
    raster.Reset(bounds);
    double x = 0, y = 0;
    for (const PathCommand& c : path.commands) {
        double cx, cy;
        switch (c.op) {
        case PathCommand::Op::MoveTo:
            userToDevice.Apply(c.x, c.y, x, y);
            raster.MoveTo(x, y);
            break;
        case PathCommand::Op::LineTo:
            userToDevice.Apply(c.x, c.y, x, y);
            raster.LineTo(x, y);
            break;
        // A quadratic curve stays quadratic under an affine map, so mapping its control and end
        // points is exact.
        case PathCommand::Op::CurveTo:
            userToDevice.Apply(c.cx, c.cy, cx, cy);
            userToDevice.Apply(c.x, c.y, x, y);
            raster.QuadTo(cx, cy, x, y);
            break;
        case PathCommand::Op::Close: raster.Close(); break;
        }
    }
    // Any non-finite point marks the raster invalid, and the fill goes back to cairo.
    if (!raster.Valid()) return false;
    raster.Sweep(cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? FillRule::EvenOdd : FillRule::NonZero,
                 painter);
    // Bounds are in image pixels; subtracting the offset gives the surface coordinates cairo
    // expects, so it knows these pixels changed outside its own drawing.
    cairo_surface_mark_dirty_rectangle(target, int(bounds.x0 - offsetX), int(bounds.y0 - offsetY),
                                       bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    return true;
}

}  // namespace flash
