#include "flash/characters/edge_model.h"

#include <algorithm>

namespace flash {
namespace {

ShapeEdge Reversed(const ShapeEdge& e) {
    ShapeEdge r = e;
    r.x0 = e.x1;
    r.y0 = e.y1;
    r.x1 = e.x0;
    r.y1 = e.y0;
    return r;
}

uint64_t PointKey(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }

void AppendEdge(Path& path, const ShapeEdge& e) {
    PathCommand c;
    c.x = e.x1;
    c.y = e.y1;
    if (e.curved) {
        c.op = PathCommand::Op::CurveTo;
        c.cx = e.cx;
        c.cy = e.cy;
    } else {
        c.op = PathCommand::Op::LineTo;
    }
    path.commands.push_back(c);
}

void MoveTo(Path& path, int32_t x, int32_t y) {
    PathCommand c;
    c.op = PathCommand::Op::MoveTo;
    c.x = x;
    c.y = y;
    path.commands.push_back(c);
}

std::vector<int> SortedKeys(const std::unordered_map<int, std::vector<ShapeEdge>>& map) {
    std::vector<int> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

void EdgeModel::AddEdge(const ShapeEdge& edge, int fill0, int fill1, int line) {
    Group& g = groups_.back();
    if (fill1 >= 0) g.fills[fill1].push_back(edge);
    if (fill0 >= 0 && fill0 != fill1) g.fills[fill0].push_back(Reversed(edge));
    if (line >= 0) g.lines[line].push_back(edge);
    ++edgeCount_;
}

void EdgeModel::NewGroup() { groups_.emplace_back(); }

void EdgeModel::FlushGroup(std::vector<ShapeLayer>& out, Group& group) {
    for (int style : SortedKeys(group.fills)) {
        ShapeLayer layer;
        layer.style = style;
        layer.path = JoinFillEdges(group.fills[style]);
        if (!layer.path.Empty()) out.push_back(std::move(layer));
    }
    for (int style : SortedKeys(group.lines)) {
        ShapeLayer layer;
        layer.stroke = true;
        layer.style = style;
        layer.path = ChainStrokeEdges(group.lines[style]);
        if (!layer.path.Empty()) out.push_back(std::move(layer));
    }
}

std::vector<ShapeLayer> EdgeModel::Finish() {
    std::vector<ShapeLayer> layers;
    for (auto& g : groups_) FlushGroup(layers, g);
    groups_.assign(1, Group{});
    edgeCount_ = 0;
    return layers;
}

Path JoinFillEdges(const std::vector<ShapeEdge>& edges) {
    std::unordered_map<uint64_t, std::vector<std::size_t>> byStart;
    byStart.reserve(edges.size());
    for (std::size_t i = edges.size(); i-- > 0;) byStart[PointKey(edges[i].x0, edges[i].y0)].push_back(i);
    std::vector<bool> used(edges.size(), false);

    auto takeFrom = [&](int32_t x, int32_t y) -> long {
        auto it = byStart.find(PointKey(x, y));
        if (it == byStart.end()) return -1;
        auto& list = it->second;
        while (!list.empty()) {
            std::size_t i = list.back();
            list.pop_back();
            if (!used[i]) return long(i);
        }
        return -1;
    };

    Path path;
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        const ShapeEdge& start = edges[first];
        MoveTo(path, start.x0, start.y0);
        AppendEdge(path, start);
        int32_t x = start.x1, y = start.y1;
        while (x != start.x0 || y != start.y0) {
            long next = takeFrom(x, y);
            if (next < 0) break;
            used[std::size_t(next)] = true;
            AppendEdge(path, edges[std::size_t(next)]);
            x = edges[std::size_t(next)].x1;
            y = edges[std::size_t(next)].y1;
        }
        path.commands.push_back({PathCommand::Op::Close});
    }
    return path;
}

Path ChainStrokeEdges(const std::vector<ShapeEdge>& edges) {
    Path path;
    bool open = false;
    int32_t x = 0, y = 0;
    for (const auto& e : edges) {
        if (!open || e.x0 != x || e.y0 != y) MoveTo(path, e.x0, e.y0);
        AppendEdge(path, e);
        open = true;
        x = e.x1;
        y = e.y1;
    }
    return path;
}

}  // namespace flash
