#pragma once
// A clip's drawing made by scripts (moveTo, lineTo, beginFill, ...): the edges it
// was given, with their fill and line styles, turned into shape geometry through the
// same edge model as DefineShape, so that it draws, measures and hits like a shape.
#include <vector>

#include "flash/characters/shape.h"
#include "flash/swf/records.h"

namespace flash {

class Drawing {
public:
    // Coordinates in twips of the clip's space.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double cx, double cy, double x, double y);
    // Starts a fill at the pen (closing the one before); nullptr: no fill.
    void BeginFill(const FillStyle* fill);
    void EndFill();
    // Lines drawn from now on; nullptr: none.
    void SetLineStyle(const LineStyle* line);
    // The current line style is drawn with a fill (lineGradientStyle).
    void SetLineFill(const FillStyle& fill);
    void Clear();

    bool Empty() const { return edges_.empty(); }
    const ShapeGeometry& Geometry() const;
    // What the edges cover, strokes included (half their width beyond), and the edges
    // drawn with neither fill nor line; None if nothing was drawn.
    swf::Rect Bounds() const;
    size_t EdgeCount() const { return edges_.size(); }

private:
    struct Edge {
        ShapeEdge shape;
        int fill;  // -1 when none
        int line;
        int group;
    };
    void AddEdge(const ShapeEdge& e, int fill, int line);
    static swf::Rect EdgeBounds(const ShapeEdge& e);
    void CloseSubpath(bool stroked);
    int32_t Twips(double v) const;

    std::vector<FillStyle> fills_;
    std::vector<LineStyle> lines_;
    std::vector<Edge> edges_;
    swf::Rect unstyled_ = swf::Rect::None();  // edges without fill or line
    int fill_ = -1, line_ = -1, group_ = 0;
    int32_t penX_ = 0, penY_ = 0;
    int32_t startX_ = 0, startY_ = 0;  // where the open fill's subpath began
    bool subpathHasEdges_ = false;
    mutable ShapeGeometry geometry_;
    mutable bool dirty_ = false;
};

}  // namespace flash
