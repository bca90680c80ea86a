/*
 * Checks that EdgeModel turns edges into drawable layers. Each edge is tagged with the fill on
 * each of its sides and an optional line style, where -1 means none. Finish yields one closed path
 * per fill style, plus stroke layers, group by group in the order the groups were begun.
 * PathContains decides which points each path covers, and ChainStrokeEdges joins stroke edges into
 * subpaths.
 */
#include <gtest/gtest.h>

#include "flash/characters/edge_model.h"
#include "flash/display/hit_test.h"

using flash::EdgeModel;
using flash::ShapeEdge;

namespace {

ShapeEdge Line(int x0, int y0, int x1, int y1) { return {x0, y0, 0, 0, x1, y1, false}; }

// Each contour or subpath starts with a MoveTo, so counting MoveTo commands counts contours.
int Contours(const flash::Path& path) {
    int n = 0;
    for (const auto& c : path.commands) n += c.op == flash::PathCommand::Op::MoveTo;
    return n;
}

}  // namespace

TEST(EdgeModel, TwoFillsSharingAnEdgeBecomeTwoClosedAreas) {
    // Left square fill 0 = none, fill 1 = A; right square shares the middle edge,
    // which has A on one side and B on the other.
    EdgeModel model;
    const int A = 0, B = 1, none = -1;
    model.AddEdge(Line(0, 0, 10, 0), none, A, none);
    // This edge runs from (10, 0) down to (10, 10). B's other edges run (10, 0), (20, 0), (20,
    // 10), (10, 10), so B's square closes only if the model follows this edge backwards.
    model.AddEdge(Line(10, 0, 10, 10), B, A, none);  // the shared edge
    model.AddEdge(Line(10, 10, 0, 10), none, A, none);
    model.AddEdge(Line(0, 10, 0, 0), none, A, none);
    model.AddEdge(Line(10, 0, 20, 0), none, B, none);
    model.AddEdge(Line(20, 0, 20, 10), none, B, none);
    model.AddEdge(Line(20, 10, 10, 10), none, B, none);
    auto layers = model.Finish();
    ASSERT_EQ(layers.size(), 2u);
    for (const auto& layer : layers) {
        EXPECT_FALSE(layer.stroke);
        EXPECT_EQ(Contours(layer.path), 1) << layer.style;
    }
    EXPECT_TRUE(flash::PathContains(layers[0].path, 5, 5));
    EXPECT_FALSE(flash::PathContains(layers[0].path, 15, 5));
    EXPECT_TRUE(flash::PathContains(layers[1].path, 15, 5));
    EXPECT_FALSE(flash::PathContains(layers[1].path, 5, 5));
    // A point on the shared edge is in exactly one of the two.
    for (double y : {0.0, 5.0}) {
        // Being inside exactly one path means the two fills neither overlap nor leave a gap along
        // their shared edge.
        EXPECT_NE(flash::PathContains(layers[0].path, 10, y), flash::PathContains(layers[1].path, 10, y))
            << y;
    }
}

TEST(EdgeModel, EdgesInAnyOrderJoinIntoOneContour) {
    EdgeModel model;
    // These edges are out of order and none follows the one before, so the model has to link them
    // by matching end points.
    model.AddEdge(Line(10, 10, 0, 10), -1, 0, -1);
    model.AddEdge(Line(0, 0, 10, 0), -1, 0, -1);
    model.AddEdge(Line(0, 10, 0, 0), -1, 0, -1);
    model.AddEdge(Line(10, 0, 10, 10), -1, 0, -1);
    auto layers = model.Finish();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(Contours(layers[0].path), 1);
    EXPECT_TRUE(flash::PathContains(layers[0].path, 5, 5));
}

TEST(EdgeModel, AHoleDrawnWithTheOtherFillStaysEmpty) {
    // Outer square fill 1 = A; inner square edges have A on their left (fill 0).
    EdgeModel model;
    for (auto e : {Line(0, 0, 30, 0), Line(30, 0, 30, 30), Line(30, 30, 0, 30), Line(0, 30, 0, 0)})
        model.AddEdge(e, -1, 0, -1);
    // Here A is on the fill-0 side, opposite to the outer square. The inner square therefore joins
    // A's path as a contour that leaves 10..20 uncovered.
    for (auto e : {Line(10, 10, 20, 10), Line(20, 10, 20, 20), Line(20, 20, 10, 20), Line(10, 20, 10, 10)})
        model.AddEdge(e, 0, -1, -1);
    auto layers = model.Finish();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(flash::PathContains(layers[0].path, 5, 5));
    EXPECT_FALSE(flash::PathContains(layers[0].path, 15, 15));
}

TEST(EdgeModel, StylesGroupsDrawInOrderFillsBeforeLines) {
    EdgeModel model;
    // This edge also carries line style 0, so it adds a stroke layer. The reversed edge below
    // closes fill 0.
    model.AddEdge(Line(0, 0, 10, 0), -1, 0, 0);
    model.AddEdge(Line(10, 0, 0, 0), -1, 0, -1);
    // Layers from the new group come after all of the first group's layers, giving the order fill
    // 0, stroke, fill 1.
    model.NewGroup();
    model.AddEdge(Line(0, 0, 5, 5), -1, 1, -1);
    model.AddEdge(Line(5, 5, 0, 0), -1, 1, -1);
    auto layers = model.Finish();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_FALSE(layers[0].stroke);
    EXPECT_EQ(layers[0].style, 0);
    EXPECT_TRUE(layers[1].stroke);
    EXPECT_FALSE(layers[2].stroke);
    EXPECT_EQ(layers[2].style, 1);
}

TEST(EdgeModel, StrokesStartANewSubpathWhereEdgesDoNotMeet) {
    // The third edge starts at (50, 50), not at (10, 10) where the second ends, so a second
    // subpath begins.
    auto path = flash::ChainStrokeEdges({Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(50, 50, 60, 60)});
    EXPECT_EQ(Contours(path), 2);
}
