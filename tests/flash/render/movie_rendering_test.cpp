// Rendered pixels of the kinds of shapes movies draw: solid and translucent fills,
// gradients, curves, bitmaps, text, colour transforms and the stage fitting.
#include <gtest/gtest.h>

#include <functional>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

constexpr Rgba kWhite{255, 255, 255};

// A 100 x 100 white stage with whatever `draw` places on it, rendered at `size`.
RenderedFrame RenderStage(const std::function<void(SwfBuilder&)>& draw, int size = 100) {
    SwfBuilder swf(8, 100, 100, 12);
    swf.SetBackgroundColor(kWhite);
    draw(swf);
    swf.ShowFrame();
    MovieHarness movie;
    // This is EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. A failed load is recorded, but a frame is still rendered and returned.
    EXPECT_TRUE(movie.Load(swf));
    return movie.Render(size, size);
}

// The colour expected at one view pixel. Tests widen `tolerance` where edges are antialiased,
// gradients are sampled or the bitmap is lossy.
struct Probe {
    int x, y;
    int r, g, b;
    int tolerance = 8;
};

// Checks every probe instead of stopping at the first mismatch. Each failure names `what`, the
// position and the pixel actually seen.
void ExpectPixels(const RenderedFrame& frame, const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(frame.At(p.x, p.y), p.r, p.g, p.b, p.tolerance))
            << what << " at (" << p.x << ", " << p.y << "): " << frame.At(p.x, p.y);
}

// Stops at ratios 0 and 255, so halfway along the gradient the expected colour is about (128, 0,
// 128).
Gradient RedToBlue(const Matrix& m) {
    Gradient g;
    g.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    g.matrix = m;
    return g;
}

}  // namespace

// The opaque red square covers 10..40 on both axes. Half-alpha blue over white gives red and green
// 255 - 255*128/255 = 127, hence (127, 127, 255). The probe at (45, 25) falls in the gap between
// the squares, and the one at (75, 60) falls below the blue square.
TEST(MovieRendering, SolidFillsCoverTheirAreaAndBlendByAlpha) {
    RenderedFrame frame = RenderStage([](SwfBuilder& swf) {
        swf.Place(DefineSquare(swf, 10, 10, 30, {255, 0, 0}), 1);
        swf.Place(DefineSquare(swf, 60, 10, 30, {0, 0, 255, 128}), 2);
    });
    ExpectPixels(frame,
                 {{25, 25, 255, 0, 0}, {5, 5, 255, 255, 255}, {45, 25, 255, 255, 255}, {75, 25, 127, 127, 255},
                  {75, 60, 255, 255, 255}},
                 "squares");
}

// The fill argument is 0 and the centre probe expects white, so only the 4-wide green outline is
// drawn. Edge probes get tolerance 16 because the line's edges are antialiased.
TEST(MovieRendering, OutlinesDrawTheLineStyle) {
    RenderedFrame frame = RenderStage([](SwfBuilder& swf) {
        ShapeBuilder shape;
        int line = shape.AddLine({4, {0, 128, 0, 255}});
        shape.Rect(20, 20, 60, 60, 0, line);
        swf.Place(swf.DefineShape(shape), 1);
    });
    ExpectPixels(frame, {{50, 20, 0, 128, 0, 16}, {20, 50, 0, 128, 0, 16}, {50, 50, 255, 255, 255}}, "outline");
}

// Horizontal(0, 100) spans the whole stage width, so x = 50 sits at the midpoint of the two stops.
TEST(MovieRendering, GradientsBlendBetweenTheirStops) {
    RenderedFrame linear = RenderStage([](SwfBuilder& swf) {
        ShapeBuilder shape;
        shape.Rect(0, 0, 100, 100, shape.AddFill(FillStyle::Linear(RedToBlue(Gradient::Horizontal(0, 100)))));
        swf.Place(swf.DefineShape(shape), 1);
    });
    ExpectPixels(linear, {{1, 50, 255, 0, 0, 16}, {98, 50, 0, 0, 255, 16}, {50, 50, 128, 0, 128, 20}}, "linear");

    // Circle(50, 50, 40): the corner (2, 2) lies about 68 pixels from the centre, beyond the
    // radius. The probe at (70, 50) lies 20 pixels out, half the radius.
    RenderedFrame radial = RenderStage([](SwfBuilder& swf) {
        ShapeBuilder shape;
        shape.Rect(0, 0, 100, 100, shape.AddFill(FillStyle::Radial(RedToBlue(Gradient::Circle(50, 50, 40)))));
        swf.Place(swf.DefineShape(shape), 1);
    });
    // Pad spread: beyond the radius the last colour continues.
    ExpectPixels(radial, {{50, 50, 255, 0, 0, 16}, {2, 2, 0, 0, 255, 16}, {70, 50, 128, 0, 128, 24}}, "radial");

    // 0.75 of the 40-pixel radius is 30, which puts the focal point at x = 80. The shape is
    // defined as version 4 because SWF focal gradients need DefineShape4.
    RenderedFrame focal = RenderStage([](SwfBuilder& swf) {
        Gradient g = RedToBlue(Gradient::Circle(50, 50, 40));
        g.focalPoint = 0.75;  // the red centre moves 30 pixels to the right
        ShapeBuilder shape;
        shape.Rect(0, 0, 100, 100, shape.AddFill(FillStyle::Focal(g)));
        swf.Place(swf.DefineShape(shape, 4), 1);
    });
    ExpectPixels(focal, {{80, 50, 255, 0, 0, 24}, {2, 2, 0, 0, 255, 16}}, "focal");
    EXPECT_GT(focal.At(80, 50).r, focal.At(50, 50).r) << "the focal point is the reddest place";
}

// Radii 40 and 25 give an ellipse spanning x 10..90 and y 25..75. For the corner probe (14, 28),
// (36/40)^2 + (22/25)^2 is about 1.58, which is above 1, so that probe lies outside the ellipse.
TEST(MovieRendering, CurvedEdgesFollowTheCurve) {
    RenderedFrame frame = RenderStage([](SwfBuilder& swf) {
        ShapeBuilder shape;
        shape.Ellipse(50, 50, 40, 25, shape.AddFill(FillStyle::Solid({0, 160, 0, 255})));
        swf.Place(swf.DefineShape(shape), 1);
    });
    ExpectPixels(frame,
                 {{50, 50, 0, 160, 0}, {12, 50, 0, 160, 0}, {50, 28, 0, 160, 0},
                  // inside the bounding box, outside the ellipse
                  {14, 28, 255, 255, 255}, {86, 72, 255, 255, 255}},
                 "ellipse");
}

TEST(MovieRendering, BitmapsFillShapesWithTheirPixels) {
    // Left half red, right half green, 20 x 20 pixels.
    Picture picture = Picture::Filled(20, 20, {255, 0, 0, 255});
    // Columns 10..19 turn green, leaving columns 0..9 red.
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) picture.At(x, y) = {0, 200, 0, 255};
    // JPEG tags get tolerance 24 because lossy compression shifts colours; the lossless tags keep
    // 2.
    struct Case {
        const char* name;
        std::function<uint16_t(SwfBuilder&)> define;
        int tolerance;
    };
    std::vector<Case> cases{
        {"DefineBitsLossless", [&](SwfBuilder& s) { return s.DefineBitsLossless(picture, false); }, 2},
        {"DefineBitsLossless2", [&](SwfBuilder& s) { return s.DefineBitsLossless(picture, true); }, 2},
        {"DefineBitsJPEG2", [&](SwfBuilder& s) { return s.DefineBitsJpeg2(picture); }, 24},
        {"DefineBitsJPEG3", [&](SwfBuilder& s) { return s.DefineBitsJpeg3(picture); }, 24},
        {"DefineBits with JPEGTables", [&](SwfBuilder& s) { return s.DefineBits(picture); }, 24},
    };
    for (const Case& c : cases) {
        RenderedFrame frame = RenderStage([&](SwfBuilder& swf) {
            uint16_t bitmap = c.define(swf);
            ShapeBuilder shape;
            // The bitmap's origin matches the rectangle's corner at (30, 30), so stage x = 34
            // shows picture column 4 (red) and x = 46 shows column 16 (green).
            shape.Rect(30, 30, 20, 20, shape.AddFill(FillStyle::Bitmap(bitmap, 30, 30)));
            swf.Place(swf.DefineShape(shape), 1);
        });
        ExpectPixels(frame,
                     {{34, 40, 255, 0, 0, c.tolerance}, {46, 40, 0, 200, 0, c.tolerance}, {60, 40, 255, 255, 255}},
                     c.name);
    }
}

TEST(MovieRendering, TranslucentBitmapsShowTheBackgroundThrough) {
    RenderedFrame frame = RenderStage([](SwfBuilder& swf) {
        // Half-alpha black over white yields 127 grey, the same arithmetic as the translucent
        // square.
        uint16_t bitmap = swf.DefineBitsLossless(Picture::Filled(20, 20, {0, 0, 0, 128}), true);
        ShapeBuilder shape;
        shape.Rect(40, 40, 20, 20, shape.AddFill(FillStyle::Bitmap(bitmap, 40, 40)));
        swf.Place(swf.DefineShape(shape), 1);
    });
    ExpectPixels(frame, {{50, 50, 127, 127, 127, 10}}, "half-transparent black");
}

TEST(MovieRendering, StaticTextDrawsTheFontsGlyphs) {
    for (int version : {1, 2, 3}) {
        RenderedFrame frame = RenderStage([version](SwfBuilder& swf) {
            Font font;
            font.glyphs = {Glyph::Box('I', 512, 1024, 1024), Glyph::Box('-', 1024, 100, 1024)};
            font.glyphs[1].outline = ShapeBuilder();
            // Glyph outlines are in 1024-unit ems. A 100-unit bar at a 30-pixel size is about 3
            // pixels high, and its y from -100 to 0 rests on the baseline.
            font.glyphs[1].outline.Rect(0, -100, 1024, 100, 1);
            uint16_t id = swf.DefineFont(font, version);
            // "I-I" 30 pixels high from x = 10, baseline y = 60: "I" boxes 15 wide and 30
            // high at x = 10 and 70, the "-" a 3-pixel bar on the baseline from 40 to 70.
            swf.Place(swf.DefineText({TextRun{id, 30, {0, 0, 200, 255}, 10, 60, "I-I"}}, version == 3 ? 2 : 1), 1);
        });
        // `what` outlives its c_str() pointer because both are used within the same loop
        // iteration.
        std::string what = "DefineFont" + std::to_string(version);
        ExpectPixels(frame,
                     {{17, 45, 0, 0, 200}, {17, 35, 0, 0, 200}, {77, 45, 0, 0, 200}, {55, 58, 0, 0, 200},
                      {32, 45, 255, 255, 255}, {55, 45, 255, 255, 255}, {17, 70, 255, 255, 255}},
                     what.c_str());
    }
}

TEST(MovieRendering, PlacementsApplyTheirMatrixAndColourTransform) {
    RenderedFrame frame = RenderStage([](SwfBuilder& swf) {
        uint16_t square = DefineSquare(swf, 0, 0, 10, {200, 200, 200});
        PlaceObject p;
        p.character = square;
        p.depth = 1;
        // The transform takes colour 200 to red 200*0 = 0, green 200*0.5 = 100 and blue 200 + 55 =
        // 255. The 10-pixel square scaled to 30 x 20 at (10, 10) covers x 10..40 and y 10..30.
        p.matrix = Matrix::Scale(3, 2, 10, 10);  // 30 x 20 at (10, 10)
        ColorTransform cx;
        cx.multR = 0;
        cx.multG = 0.5;
        cx.addB = 55;
        p.cxform = cx;
        swf.Place(p);
    });
    // The probe at (38, 28) is inside the scaled square. The probe at (42, 20) lies to its right
    // and the one at (20, 32) lies below it.
    ExpectPixels(frame, {{38, 28, 0, 100, 255}, {42, 20, 255, 255, 255}, {20, 32, 255, 255, 255}}, "placed");
}

TEST(MovieRendering, TheStageScalesToTheTargetAndTakesTheHostsBackground) {
    SwfBuilder swf(8, 100, 100, 12);
    swf.SetBackgroundColor(kWhite);
    swf.Place(DefineSquare(swf, 25, 25, 50, {255, 0, 0}), 1);
    swf.ShowFrame();
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(swf));
    // At scale 2 the square at 25..75 covers 50..150, so x = 45 is outside it and x = 55 and 145
    // are inside.
    RenderedFrame big = movie.Render(200, 200);
    ExpectPixels(big, {{55, 100, 255, 0, 0}, {45, 100, 255, 255, 255}, {145, 145, 255, 0, 0}}, "twice the size");
    // The host colour set after loading replaces the movie's white around the square and leaves
    // the square's red untouched.
    movie.Player().SetBGColor("#00FF00");
    RenderedFrame green = movie.Render(100, 100);
    ExpectPixels(green, {{5, 5, 0, 255, 0}, {50, 50, 255, 0, 0}}, "host background");
}
