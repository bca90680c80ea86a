#include "flash/display/drawing.h"

#include <algorithm>
#include <cmath>

#include "flash/characters/edge_model.h"

namespace flash {

int32_t Drawing::Twips(double v) const {
    // Far coordinates are pinned: the edge model keeps 32-bit twips.
    if (!(v == v)) return 0;
    return int32_t(std::lround(std::clamp(v, -1.0e8, 1.0e8)));
}

void Drawing::AddEdge(const ShapeEdge& e, int fill, int line) {
    if (fill < 0 && line < 0) {
        // Nothing draws it, yet it counts in the bounds.
        unstyled_.Include(EdgeBounds(e));
        return;
    }
    edges_.push_back({e, fill, line, group_});
    dirty_ = true;
}

void Drawing::MoveTo(double x, double y) {
    if (fill_ >= 0) CloseSubpath(false);
    penX_ = startX_ = Twips(x);
    penY_ = startY_ = Twips(y);
    subpathHasEdges_ = false;
}

void Drawing::LineTo(double x, double y) {
    ShapeEdge e;
    e.x0 = penX_;
    e.y0 = penY_;
    e.x1 = Twips(x);
    e.y1 = Twips(y);
    AddEdge(e, fill_, line_);
    penX_ = e.x1;
    penY_ = e.y1;
    subpathHasEdges_ = true;
}

void Drawing::CurveTo(double cx, double cy, double x, double y) {
    ShapeEdge e;
    e.x0 = penX_;
    e.y0 = penY_;
    e.cx = Twips(cx);
    e.cy = Twips(cy);
    e.x1 = Twips(x);
    e.y1 = Twips(y);
    e.curved = true;
    AddEdge(e, fill_, line_);
    penX_ = e.x1;
    penY_ = e.y1;
    subpathHasEdges_ = true;
}

// A fill's outline is closed back to where it started; the closing edge is stroked by
// endFill and not when a moveTo starts the next outline of the same fill.
void Drawing::CloseSubpath(bool stroked) {
    if (subpathHasEdges_ && (penX_ != startX_ || penY_ != startY_)) {
        ShapeEdge e;
        e.x0 = penX_;
        e.y0 = penY_;
        e.x1 = startX_;
        e.y1 = startY_;
        AddEdge(e, fill_, stroked ? line_ : -1);
        penX_ = startX_;
        penY_ = startY_;
    }
    subpathHasEdges_ = false;
}

// A fill begun while another is open closes that one, but the new fill starts where
// the pen was before the closing edge.
void Drawing::BeginFill(const FillStyle* fill) {
    int32_t x = penX_, y = penY_;
    EndFill();
    penX_ = x;
    penY_ = y;
    if (!fill) return;
    fills_.push_back(*fill);
    fill_ = int(fills_.size()) - 1;
    ++group_;  // drawn above everything before it
    startX_ = penX_;
    startY_ = penY_;
    subpathHasEdges_ = false;
}

void Drawing::EndFill() {
    if (fill_ >= 0) CloseSubpath(true);
    fill_ = -1;
}

void Drawing::SetLineStyle(const LineStyle* line) {
    if (!line) {
        line_ = -1;
        return;
    }
    lines_.push_back(*line);
    line_ = int(lines_.size()) - 1;
}

void Drawing::SetLineFill(const FillStyle& fill) {
    if (line_ < 0) return;
    lines_[line_].hasFill = true;
    lines_[line_].fill = fill;
}

void Drawing::Clear() { *this = Drawing(); }

const ShapeGeometry& Drawing::Geometry() const {
    if (!dirty_) return geometry_;
    EdgeModel model;
    int group = 0;
    for (const Edge& e : edges_) {
        while (group < e.group) {
            model.NewGroup();
            ++group;
        }
        model.AddEdge(e.shape, -1, e.fill, e.line);
    }
    geometry_.fills = fills_;
    geometry_.lines = lines_;
    geometry_.layers = model.Finish();
    dirty_ = false;
    return geometry_;
}

swf::Rect Drawing::EdgeBounds(const ShapeEdge& s) {
    swf::Rect b = swf::Rect::None();
    b.Include(s.x0, s.y0);
    b.Include(s.x1, s.y1);
    if (s.curved) b.Include(s.cx, s.cy);  // curves count their control point
    return b;
}

swf::Rect Drawing::Bounds() const {
    swf::Rect r = unstyled_;
    for (const Edge& e : edges_) {
        // A drawn line widens the bounds by its whole width on every side.
        double pad = e.line >= 0 ? lines_[size_t(e.line)].width : 0;
        swf::Rect b = EdgeBounds(e.shape);
        b.xMin -= pad;
        b.yMin -= pad;
        b.xMax += pad;
        b.yMax += pad;
        r.Include(b);
    }
    return r;
}

}  // namespace flash
