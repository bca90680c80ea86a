/*
 * Turns the movie's path commands into cairo path operations and maps line cap and join styles
 * onto cairo's. Curves are quadratic in the source and become cubic curves for cairo.
 */
#include "flash/render/cairo_path.h"

namespace flash {

void AppendPath(cairo_t* cr, const Path& path) {
    double lastX = 0, lastY = 0;
    for (const auto& c : path.commands) {
        switch (c.op) {
        case PathCommand::Op::MoveTo: cairo_move_to(cr, c.x, c.y); break;
        case PathCommand::Op::LineTo: cairo_line_to(cr, c.x, c.y); break;
        case PathCommand::Op::CurveTo:
            // Quadratic to cubic: control points 2/3 of the way to the quadratic one.
            cairo_get_current_point(cr, &lastX, &lastY);
            // From (0,0) with control point (3,0) and end point (3,3), this gives cubic control
            // points (2,0) and (3,1).
            cairo_curve_to(cr, lastX + 2.0 / 3.0 * (c.cx - lastX), lastY + 2.0 / 3.0 * (c.cy - lastY),
                           c.x + 2.0 / 3.0 * (c.cx - c.x), c.y + 2.0 / 3.0 * (c.cy - c.y), c.x, c.y);
            break;
        case PathCommand::Op::Close: cairo_close_path(cr); break;
        }
    }
}

cairo_line_cap_t CairoCap(CapStyle cap) {
    switch (cap) {
    case CapStyle::None: return CAIRO_LINE_CAP_BUTT;
    case CapStyle::Square: return CAIRO_LINE_CAP_SQUARE;
    // Any cap other than None or Square is drawn round.
    default: return CAIRO_LINE_CAP_ROUND;
    }
}

cairo_line_join_t CairoJoin(JoinStyle join) {
    switch (join) {
    case JoinStyle::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    case JoinStyle::Miter: return CAIRO_LINE_JOIN_MITER;
    // Any join other than Bevel or Miter is drawn round.
    default: return CAIRO_LINE_JOIN_ROUND;
    }
}

}  // namespace flash
