#pragma once
// Vector outlines in twips: the output of the shape edge model, ready to draw.
#include <cstdint>
#include <vector>

namespace flash {

struct PathCommand {
    enum class Op : uint8_t { MoveTo, LineTo, CurveTo, Close };
    Op op = Op::MoveTo;
    double x = 0, y = 0;    // end point
    double cx = 0, cy = 0;  // quadratic control point (CurveTo)
};

struct Path {
    std::vector<PathCommand> commands;
    bool Empty() const { return commands.empty(); }
};

}  // namespace flash
