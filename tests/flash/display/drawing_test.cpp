// The drawing API of clips: what scripts draw shows beneath the clip's children, in
// the order it was drawn, counts in the clip's bounds and hit tests, is copied by
// duplicateMovieClip and goes away with clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/action_assembler.h"
#include "flash/display/drawing.h"
#include "flash/display/hit_test.h"
#include "flash/display/movie_clip.h"
#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

flash::FillStyle Solid(uint8_t r, uint8_t g, uint8_t b) {
    flash::FillStyle f;
    f.color = {r, g, b, 255};
    return f;
}

// A square from (x, y), size in twips, drawn as lines.
void Square(flash::Drawing& d, double x, double y, double size) {
    d.MoveTo(x, y);
    d.LineTo(x + size, y);
    d.LineTo(x + size, y + size);
    d.LineTo(x, y + size);
}

TEST(Drawing, BoundsCoverFillsStrokesAndCurves) {
    struct Case {
        const char* name;
        void (*draw)(flash::Drawing& d);
        flash::swf::Rect bounds;
    };
    const std::vector<Case> cases = {
        {"a filled square closed by endFill",
         [](flash::Drawing& d) {
             flash::FillStyle f = Solid(255, 0, 0);
             d.BeginFill(&f);
             Square(d, 0, 0, 200);
             d.EndFill();
         },
         {0, 200, 0, 200}},
        {"a stroke reaches its whole width beyond",
         [](flash::Drawing& d) {
             flash::LineStyle l;
             l.width = 40;
             d.SetLineStyle(&l);
             d.MoveTo(100, 100);
             d.LineTo(300, 100);
         },
         {60, 340, 60, 140}},
        {"a curve counts to its control point",
         [](flash::Drawing& d) {
             flash::FillStyle f = Solid(0, 0, 255);
             d.BeginFill(&f);
             d.CurveTo(100, 200, 200, 0);
             d.EndFill();
         },
         {0, 200, 0, 200}},
        {"moves alone draw nothing",
         [](flash::Drawing& d) {
             d.MoveTo(500, 500);
             d.MoveTo(600, 600);
         },
         flash::swf::Rect::None()},
        {"lines without fill or line style count though nothing draws them",
         [](flash::Drawing& d) {
             d.BeginFill(nullptr);
             d.MoveTo(500, 500);
             d.LineTo(600, 500);
             d.CurveTo(700, 700, 550, 600);
         },
         {500, 700, 500, 700}},
    };
    for (const Case& c : cases) {
        flash::Drawing d;
        c.draw(d);
        flash::swf::Rect b = d.Bounds();
        if (c.bounds.Empty()) {
            EXPECT_TRUE(b.Empty()) << c.name;
            continue;
        }
        EXPECT_DOUBLE_EQ(b.xMin, c.bounds.xMin) << c.name;
        EXPECT_DOUBLE_EQ(b.xMax, c.bounds.xMax) << c.name;
        EXPECT_DOUBLE_EQ(b.yMin, c.bounds.yMin) << c.name;
        EXPECT_DOUBLE_EQ(b.yMax, c.bounds.yMax) << c.name;
    }
}

TEST(Drawing, LinesWithoutStyleCountInBoundsButDrawNothing) {
    flash::Drawing d;
    d.MoveTo(0, 0);
    d.LineTo(200, 0);
    d.LineTo(200, 200);
    d.LineTo(0, 0);
    EXPECT_FALSE(d.Bounds().Empty());
    EXPECT_TRUE(d.Empty());
    EXPECT_EQ(d.Geometry().layers.size(), 0u);
}

// beginFill while a fill is open closes it back to its start, while the next fill
// starts from where the pen stood: here the second fill runs along one vertical line
// and covers nothing.
TEST(Drawing, FillBegunDuringAnotherStartsAtThePen) {
    flash::Drawing d;
    flash::FillStyle green = Solid(0, 255, 0), blue = Solid(0, 0, 255);
    d.BeginFill(&green);
    d.MoveTo(0, 0);
    d.LineTo(0, 200);
    d.LineTo(200, 200);
    d.BeginFill(&blue);
    d.LineTo(200, 0);
    d.LineTo(200, 200);
    d.EndFill();
    EXPECT_TRUE(flash::DrawingHit(d, 40, 160));   // the first fill, closed
    EXPECT_FALSE(flash::DrawingHit(d, 160, 40));  // what a second fill from (0, 0) would cover
}

TEST(Drawing, LaterFillsLieAboveEarlierLines) {
    flash::Drawing d;
    flash::LineStyle l;
    l.width = 20;
    d.SetLineStyle(&l);
    d.MoveTo(0, 0);
    d.LineTo(100, 0);
    flash::FillStyle f = Solid(0, 255, 0);
    d.BeginFill(&f);
    Square(d, 0, 0, 100);
    d.EndFill();
    const auto& layers = d.Geometry().layers;
    ASSERT_GE(layers.size(), 3u);
    EXPECT_TRUE(layers[0].stroke);      // the first line
    EXPECT_FALSE(layers[1].stroke);     // then the fill
    EXPECT_TRUE(layers.back().stroke);  // and its outline on top
}

// The stage: at depth 1 a clip "c" made by script that draws a red 40 x 40 square at
// (10, 10) with a blue 10 x 10 child rectangle at depth 1 in its corner.
class DrawnClip : public ::testing::Test {
protected:
    void SetUp() override {
        SwfBuilder swf(8, 100, 100, 12);
        uint16_t blue = DefineRect(swf, 0, 0, 10, 10, Rgba{0, 0, 255, 255});
        SpriteBuilder holder = swf.Sprite();
        holder.Place(blue, 1, Matrix::Translate(10, 10));
        holder.ShowFrame();
        uint16_t sprite = swf.DefineSprite(holder);
        swf.Place(sprite, 1);
        swf.ShowFrame();
        ASSERT_TRUE(movie.Load(swf));
        clip = dynamic_cast<flash::MovieClip*>(movie.Root().ChildAt(1));
        ASSERT_NE(clip, nullptr);
        clip->name = "c";
        flash::avm1::DrawingFill red;
        red.rgb = 0xFF0000;
        clip->DrawBeginFill(&red);
        clip->DrawMoveTo(10, 10);
        clip->DrawLineTo(50, 10);
        clip->DrawLineTo(50, 50);
        clip->DrawLineTo(10, 50);
        clip->DrawEndFill();
    }
    MovieUnderTest movie;
    flash::MovieClip* clip = nullptr;
};

TEST_F(DrawnClip, DrawsBeneathChildren) {
    RenderedFrame frame = movie.Render(100, 100);
    EXPECT_TRUE(Near(frame.At(15, 15), 0, 0, 255)) << frame.At(15, 15);  // the child on top
    EXPECT_TRUE(Near(frame.At(40, 40), 255, 0, 0)) << frame.At(40, 40);
    EXPECT_TRUE(Near(frame.At(60, 60), 255, 255, 255)) << frame.At(60, 60);
}

TEST_F(DrawnClip, CountsInBoundsAndHitTests) {
    using P = flash::avm1::PropertyIndex;
    EXPECT_DOUBLE_EQ(clip->GetProperty(P::Width), 40);
    EXPECT_DOUBLE_EQ(clip->GetProperty(P::Height), 40);
    EXPECT_TRUE(clip->HitTestPoint(45, 45, true));
    EXPECT_FALSE(clip->HitTestPoint(55, 45, true));
}

TEST_F(DrawnClip, ShapeHitTestOwnsTheTopAndRightOfTheOutline) {
    // The square spans 10..50 on both axes; its left and bottom edges, and so all
    // of its corners but the top right one, lie outside, while the bounds test
    // takes the whole outline.
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {{10, 10, false}, {10, 30, false}, {30, 50, false}, {50, 50, false}, {10, 50, false},
                 {30, 10, true},  {50, 30, true},  {50, 10, true},  {11, 11, true},  {49.5, 49.5, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(clip->HitTestPoint(c.x, c.y, true), c.hit) << c.x << ", " << c.y;
        EXPECT_TRUE(clip->HitTestPoint(c.x, c.y, false)) << c.x << ", " << c.y;
    }
}

TEST_F(DrawnClip, StrokeHitTestUsesTheLineCaps) {
    // A 10 pixel line from (60, 80) to (90, 80): round ends reach 5 pixels past its
    // ends (4.2 along a diagonal), flat ends stop at them.
    struct Case {
        int caps;  // 0 round, 1 none, 2 square
        bool pastEnd, diagonal;
    } cases[] = {{0, true, true}, {1, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        clip->DrawClear();
        flash::avm1::DrawingLine line;
        line.thickness = 10;
        line.caps = c.caps;
        clip->DrawLineStyle(&line);
        clip->DrawMoveTo(60, 80);
        clip->DrawLineTo(90, 80);
        EXPECT_TRUE(clip->HitTestPoint(75, 84, true)) << c.caps;
        EXPECT_EQ(clip->HitTestPoint(94, 80, true), c.pastEnd) << c.caps;
        EXPECT_EQ(clip->HitTestPoint(57, 77, true), c.diagonal) << c.caps;
    }
}

TEST_F(DrawnClip, DuplicateCopiesTheDrawingAndClearRemovesIt) {
    ASSERT_TRUE(clip->DuplicateMovieClip("copy", 5));
    clip->DrawClear();
    auto* copy = dynamic_cast<flash::MovieClip*>(movie.Root().ChildByName("copy", false));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetDrawing(), nullptr);
    EXPECT_FALSE(copy->GetDrawing()->Empty());
    EXPECT_TRUE(clip->GetDrawing()->Empty());
    copy->SetProperty(flash::avm1::PropertyIndex::X, 40);
    RenderedFrame frame = movie.Render(100, 100);
    EXPECT_TRUE(Near(frame.At(30, 30), 255, 255, 255)) << frame.At(30, 30);  // the original was cleared
    EXPECT_TRUE(Near(frame.At(80, 40), 255, 0, 0)) << frame.At(80, 40);
}

// Script that outlines the 100 x 20 rectangle with the root's drawing methods and ends
// the fill begun before it.
void DrawFilledStrip(ActionAssembler& a) {
    auto call = [&a](const char* method, std::vector<ActionAssembler::PushValue> args) {
        std::vector<ActionAssembler::PushValue> pushed(args.rbegin(), args.rend());
        pushed.push_back(int32_t(args.size()));
        pushed.push_back("_root");
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Pop);
    };
    call("moveTo", {0, 0});
    call("lineTo", {100, 0});
    call("lineTo", {100, 20});
    call("lineTo", {0, 20});
    call("endFill", {});
}

// beginGradientFill through a script, with a box matrix: red on the left, blue on the
// right of a 100 x 20 rectangle.
TEST(DrawingScript, GradientBoxFromScript) {
    SwfBuilder swf(8, 100, 20, 12);
    ActionAssembler a;
    a.Push({"matrix", "matrixType", "box", "x", 0, "y", 0, "w", 100, "h", 20, "r", 0, 6});
    a.Action(Op::InitObject).Action(Op::SetVariable);
    // beginGradientFill("linear", [0xFF0000, 0x0000FF], [100, 100], [0, 255], matrix)
    a.Push({"matrix"}).Action(Op::GetVariable);
    a.Push({255, 0, 2}).Action(Op::InitArray);
    a.Push({100, 100, 2}).Action(Op::InitArray);
    a.Push({0x0000FF, 0xFF0000, 2}).Action(Op::InitArray);
    a.Push({"linear", 5, "_root"}).Action(Op::GetVariable).Push({"beginGradientFill"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    DrawFilledStrip(a);
    a.End();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(100, 20);
    Pixel left = frame.At(2, 10), right = frame.At(97, 10), middle = frame.At(50, 10);
    EXPECT_GT(left.r, 240) << left;
    EXPECT_LT(left.b, 15) << left;
    EXPECT_GT(right.b, 240) << right;
    EXPECT_LT(right.r, 15) << right;
    EXPECT_NEAR(middle.r, 128, 12) << middle;
}

// beginGradientFill refuses ratios outside 0..255 (after cutting the fraction), lists of
// different lengths, a matrix that is no object and more than eight arguments: the
// rectangle is then not filled. A null type leaves the fill before it (red) as it is.
TEST(DrawingScript, GradientArgumentsThatMakeNoFill) {
    struct Case {
        const char* what;
        std::vector<ActionAssembler::PushValue> ratios;  // pushed last first
        bool nullType;
        bool matrix;
        int extraArguments;
        int expectedRed, expectedBlue;  // at the middle
    };
    const Case cases[] = {
        {"plain", {255, 0}, false, true, 0, 128, 128},
        {"fractions are cut", {255.9, -0.99}, false, true, 0, 128, 128},
        {"ratio below 0", {255, -1}, false, true, 0, 255, 255},
        {"ratio above 255", {256, 0}, false, true, 0, 255, 255},
        {"fewer ratios than colours", {255}, false, true, 0, 255, 255},
        {"nine arguments", {255, 0}, false, true, 4, 255, 255},
        {"matrix undefined", {255, 0}, false, false, 0, 255, 255},
        {"null type", {255, 0}, true, true, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SwfBuilder swf(8, 100, 20, 12);
        ActionAssembler a;
        a.Push({0xFF0000, 1, "_root"}).Action(Op::GetVariable).Push({"beginFill"});
        a.Action(Op::CallMethod).Action(Op::Pop);
        for (int i = 0; i < c.extraArguments; ++i) a.Push({"pad"});
        if (c.matrix)
            a.Push({"matrixType", "box", "x", 0, "y", 0, "w", 100, "h", 20, "r", 0, 6})
                .Action(Op::InitObject);
        else
            a.Push({ActionAssembler::Undefined{}});
        std::vector<ActionAssembler::PushValue> ratios = c.ratios;
        ratios.push_back(int32_t(c.ratios.size()));
        a.Push(ratios).Action(Op::InitArray);
        a.Push({100, 100, 2}).Action(Op::InitArray);
        a.Push({0x0000FF, 0xFF0000, 2}).Action(Op::InitArray);
        if (c.nullType)
            a.Push({ActionAssembler::Null{}});
        else
            a.Push({"linear"});
        a.Push({5 + c.extraArguments, "_root"}).Action(Op::GetVariable).Push({"beginGradientFill"});
        a.Action(Op::CallMethod).Action(Op::Pop);
        DrawFilledStrip(a);
        a.End();
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        Pixel middle = movie.Render(100, 20).At(50, 10);
        EXPECT_NEAR(middle.r, c.expectedRed, 12) << c.what << ": " << middle;
        EXPECT_NEAR(middle.b, c.expectedBlue, 12) << c.what << ": " << middle;
    }
}

}  // namespace
