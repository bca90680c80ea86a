#pragma once
// The SWF two-fill edge model: every edge carries the fill style on its left
// (fill 0) and on its right (fill 1) and a line style. This turns the edges of a
// shape into closed outlines per fill style and connected strokes per line style,
// in the order the styles are drawn.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "flash/characters/path.h"

namespace flash {

struct ShapeEdge {
    int32_t x0 = 0, y0 = 0;  // start
    int32_t cx = 0, cy = 0;  // control point when curved
    int32_t x1 = 0, y1 = 0;  // end
    bool curved = false;
};

// One filled area or one stroke, in drawing order.
struct ShapeLayer {
    bool stroke = false;
    int style = 0;  // index into the shape's flattened fill or line styles
    Path path;
};

class EdgeModel {
public:
    // Styles are 0-based indexes into the flattened style arrays; -1 means none.
    void AddEdge(const ShapeEdge& edge, int fill0, int fill1, int line);
    // A new style group starts (StateNewStyles): earlier groups are drawn below.
    void NewGroup();
    std::vector<ShapeLayer> Finish();
    std::size_t EdgeCount() const { return edgeCount_; }

private:
    struct Group {
        std::unordered_map<int, std::vector<ShapeEdge>> fills;  // oriented: fill on the right
        std::unordered_map<int, std::vector<ShapeEdge>> lines;  // in record order
    };
    void FlushGroup(std::vector<ShapeLayer>& out, Group& group);

    std::vector<Group> groups_{1};
    std::size_t edgeCount_ = 0;
};

// Joins oriented edges into contours by matching end points to start points.
Path JoinFillEdges(const std::vector<ShapeEdge>& edges);
// Connects edges in order, starting a new subpath wherever they do not meet.
Path ChainStrokeEdges(const std::vector<ShapeEdge>& edges);

}  // namespace flash
