#include <gtest/gtest.h>

#include "tests/flash/engine_test_support.h"

using swfbuild::FillStyle;
using swfbuild::Matrix;
using swfbuild::PlaceObject;
using swfbuild::ShapeBuilder;

namespace {

uint16_t Rect(swfbuild::SwfBuilder& swf, double x, double y, double w, double h, const FillStyle& fill,
              int shapeVersion = 3) {
    ShapeBuilder shape;
    shape.Rect(x, y, w, h, shape.AddFill(fill));
    return swf.DefineShape(shape, shapeVersion);
}

// Plays the bytes and renders the first frame.
Canvas RenderFirstFrame(const std::string& bytes, int width, int height,
                        const std::function<void(flash::MoviePlayer&)>& setUp = {}) {
    flash::MoviePlayer player;
    if (setUp) setUp(player);
    EXPECT_TRUE(player.LoadMovieBytes(bytes));
    Canvas canvas(width, height);
    player.Render(canvas.Target());
    return canvas;
}

}  // namespace

TEST(Render, SolidFillOnTheBackground) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swf.SetBackgroundColor({0, 0, 80});
    swf.Place(Rect(swf, 10, 10, 30, 30, FillStyle::Solid({255, 0, 0})), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 100);
    EXPECT_TRUE(Near(c.At(20, 20), 255, 0, 0));
    EXPECT_TRUE(Near(c.At(60, 60), 0, 0, 80));
    EXPECT_EQ(c.At(60, 60).a, 255);
}

TEST(Render, ShowAllFitsAndCentresTheStage) {
    swfbuild::SwfBuilder swf(8, 100, 50, 12);
    swf.Place(Rect(swf, 0, 0, 50, 50, FillStyle::Solid({255, 0, 0})), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 200, 200);  // scale 2, 50 px bands above and below
    EXPECT_TRUE(Near(c.At(10, 60), 255, 0, 0));
    EXPECT_TRUE(Near(c.At(90, 140), 255, 0, 0));
    EXPECT_TRUE(Near(c.At(10, 40), 255, 255, 255));
    EXPECT_TRUE(Near(c.At(110, 100), 255, 255, 255));
}

TEST(Render, BackgroundOverrideWins) {
    swfbuild::SwfBuilder swf(8, 10, 10, 12);
    swf.SetBackgroundColor({255, 0, 0});
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 10, 10, [](flash::MoviePlayer& p) { p.SetBGColor("#00FF80"); });
    EXPECT_TRUE(Near(c.At(5, 5), 0, 255, 128));
}

TEST(Render, ColourTransformsAndAlpha) {
    struct Case {
        swfbuild::ColorTransform cx;
        int r, g, b;
    };
    swfbuild::ColorTransform toGreen;
    toGreen.multR = 0;
    toGreen.addG = 255;
    swfbuild::ColorTransform half;
    half.multA = 0.5;
    for (const auto& [cx, r, g, b] : std::vector<Case>{{toGreen, 0, 255, 0}, {half, 255, 128, 128}}) {
        swfbuild::SwfBuilder swf(8, 20, 20, 12);
        PlaceObject place;
        place.character = Rect(swf, 0, 0, 20, 20, FillStyle::Solid({255, 0, 0}));
        place.cxform = cx;
        swf.Place(place);
        swf.ShowFrame();
        Canvas c = RenderFirstFrame(swf.Bytes(), 20, 20);
        EXPECT_TRUE(Near(c.At(10, 10), r, g, b)) << c.At(10, 10).r << "," << c.At(10, 10).g << "," << c.At(10, 10).b;
    }
}

TEST(Render, LinearGradientRunsFromFirstToLastStop) {
    swfbuild::SwfBuilder swf(8, 100, 10, 12);
    swfbuild::Gradient g;
    g.stops = {{0, {0, 0, 0}}, {255, {255, 255, 255}}};
    g.matrix = swfbuild::Gradient::Horizontal(0, 100);
    swf.Place(Rect(swf, 0, 0, 100, 10, FillStyle::Linear(g)), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 10);
    EXPECT_LT(c.At(2, 5).r, 20);
    EXPECT_GT(c.At(97, 5).r, 235);
    EXPECT_NEAR(c.At(50, 5).r, 128, 12);
}

TEST(Render, RadialGradientIsBrightestAtTheCentre) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swfbuild::Gradient g;
    g.stops = {{0, {255, 255, 255}}, {255, {0, 0, 0}}};
    g.matrix = swfbuild::Gradient::Circle(50, 50, 50);
    swf.Place(Rect(swf, 0, 0, 100, 100, FillStyle::Radial(g)), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 100);
    EXPECT_GT(c.At(50, 50).r, 240);
    EXPECT_LT(c.At(2, 50).r, 20);
    EXPECT_NEAR(c.At(75, 50).r, 128, 15);
}

TEST(Render, ClipDepthMasksTheDepthsAbove) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    PlaceObject mask;
    mask.depth = 1;
    mask.character = Rect(swf, 0, 0, 50, 100, FillStyle::Solid({0, 0, 255}));
    mask.clipDepth = 2;
    swf.Place(mask);
    swf.Place(Rect(swf, 0, 0, 100, 100, FillStyle::Solid({255, 0, 0})), 2);
    swf.Place(Rect(swf, 0, 80, 100, 20, FillStyle::Solid({0, 255, 0})), 3);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 100);
    EXPECT_TRUE(Near(c.At(25, 50), 255, 0, 0));    // masked content shows inside the mask
    EXPECT_TRUE(Near(c.At(75, 50), 255, 255, 255));  // and nowhere else; the mask itself is not drawn
    EXPECT_TRUE(Near(c.At(75, 90), 0, 255, 0));    // depth 3 is above the masked range
}

TEST(Render, BitmapFillsDrawThePicturePixels) {
    for (bool jpeg : {false, true}) {
        swfbuild::SwfBuilder swf(8, 40, 40, 12);
        auto picture = swfbuild::Picture::Filled(2, 2, {255, 0, 0});
        picture.At(1, 0) = {0, 0, 255};
        picture.At(0, 1) = {0, 255, 0};
        picture.At(1, 1) = {255, 255, 255};
        uint16_t bitmap = jpeg ? swf.DefineBitsJpeg2(swfbuild::Picture::Filled(4, 4, {0, 0, 255}))
                               : swf.DefineBitsLossless(picture, false);
        FillStyle fill = FillStyle::Bitmap(bitmap, 0, 0, false, false);
        fill.bitmapMatrix.a *= 20;  // one bitmap pixel covers 20 x 20 stage pixels
        fill.bitmapMatrix.d *= 20;
        swf.Place(Rect(swf, 0, 0, 40, 40, fill), 1);
        swf.ShowFrame();
        Canvas c = RenderFirstFrame(swf.Bytes(), 40, 40);
        if (jpeg) {
            EXPECT_TRUE(Near(c.At(10, 10), 0, 0, 255, 12));
        } else {
            EXPECT_TRUE(Near(c.At(10, 10), 255, 0, 0));
            EXPECT_TRUE(Near(c.At(30, 10), 0, 0, 255));
            EXPECT_TRUE(Near(c.At(10, 30), 0, 255, 0));
            EXPECT_TRUE(Near(c.At(30, 30), 255, 255, 255));
        }
    }
}

TEST(Render, LowQualityDrawsWithoutAntialiasing) {
    swfbuild::SwfBuilder swf(8, 20, 20, 12);
    ShapeBuilder shape;
    shape.Ellipse(10, 10, 7.3, 6.1, shape.AddFill(FillStyle::Solid({0, 0, 0})));
    swf.Place(swf.DefineShape(shape), 1);
    swf.ShowFrame();
    auto countPartial = [](const Canvas& c) {
        int partial = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) partial += c.At(x, y).r != 0 && c.At(x, y).r != 255;
        return partial;
    };
    Canvas high = RenderFirstFrame(swf.Bytes(), 20, 20);
    Canvas low = RenderFirstFrame(swf.Bytes(), 20, 20, [](flash::MoviePlayer& p) { p.SetQuality(flash::Quality::Low); });
    EXPECT_GT(countPartial(high), 0);
    EXPECT_EQ(countPartial(low), 0);
}

TEST(Render, ZoomShowsPartOfTheMovie) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swf.Place(Rect(swf, 40, 40, 20, 20, FillStyle::Solid({255, 0, 0})), 1);
    swf.ShowFrame();
    flash::MoviePlayer player;
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    Canvas whole(100, 100);
    player.Render(whole.Target());
    EXPECT_TRUE(Near(whole.At(35, 50), 255, 255, 255));
    player.Zoom(50);  // twice as close around the centre: the box spans 30..70
    Canvas zoomed(100, 100);
    player.Render(zoomed.Target());
    EXPECT_TRUE(Near(zoomed.At(35, 50), 255, 0, 0));
    EXPECT_TRUE(Near(zoomed.At(25, 50), 255, 255, 255));
    player.Zoom(0);
    Canvas back(100, 100);
    player.Render(back.Target());
    EXPECT_TRUE(Near(back.At(35, 50), 255, 255, 255));
}

TEST(Render, StaticTextDrawsGlyphsInTheTextColour) {
    swfbuild::SwfBuilder swf(8, 100, 40, 12);
    swfbuild::Font font;
    font.glyphs.push_back(swfbuild::Glyph::Box('I', 600, 700, 700));
    uint16_t fontId = swf.DefineFont(font, 2);
    swfbuild::TextRun run;
    run.font = fontId;
    run.height = 20;
    run.colour = {0, 128, 0};
    run.x = 10;
    run.y = 30;
    run.text = "II";
    swf.Place(swf.DefineText({run}), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 40);
    // First box: x 10..~21.7, y 30-13.7..30; the second starts one advance later.
    EXPECT_TRUE(Near(c.At(15, 25), 0, 128, 0));
    EXPECT_TRUE(Near(c.At(29, 25), 0, 128, 0));
    EXPECT_TRUE(Near(c.At(15, 10), 255, 255, 255));
    EXPECT_TRUE(Near(c.At(50, 25), 255, 255, 255));
}

TEST(Render, CurvedEdgesBulgeOutwards) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    ShapeBuilder shape;
    shape.Fill1(shape.AddFill(FillStyle::Solid({0, 0, 0})))
        .MoveTo(10, 50)
        .CurveTo(50, -30, 90, 50)
        .LineTo(10, 50);
    swf.Place(swf.DefineShape(shape), 1);
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 100, 100);
    EXPECT_TRUE(Near(c.At(50, 20), 0, 0, 0));       // inside the arch (its top is at y 10)
    EXPECT_TRUE(Near(c.At(50, 5), 255, 255, 255));   // above it
    EXPECT_TRUE(Near(c.At(15, 20), 255, 255, 255));  // outside the curve near its end
}

// A rounded rectangle with a gradient scaled down to its 36 px height and centred on
// it: a linear one turned a quarter turn to run from top to bottom, or a radial one.
// The fill must cover the inside whatever the width (the gradient's centre then lies
// further from the origin).
struct SmallGradientCase {
    double width;
    bool radial;
};

class SmallGradientFill : public ::testing::TestWithParam<SmallGradientCase> {};

TEST_P(SmallGradientFill, FillsTheInside) {
    const double w = GetParam().width, h = 36, r = 10;
    const bool radial = GetParam().radial;
    swfbuild::SwfBuilder swf(8, 400, 60, 24);
    swfbuild::Gradient g;
    g.stops = {{0, {200, 0, 0, 255}}, {255, {0, 0, 200, 255}}};
    if (radial) {
        const double s = (h / 2) / 16384 * 20;
        g.matrix = {s, 0, 0, s, w / 2, h / 2};
    } else {
        const double s = h / 1638.4;
        g.matrix = {0, s, -s, 0, w / 2, h / 2};
    }
    ShapeBuilder shape;
    int fill = shape.AddFill(radial ? FillStyle::Radial(g) : FillStyle::Linear(g));
    shape.Fill1(fill).Line(shape.AddLine(swfbuild::LineStyle{1.5, {0, 0, 0, 255}}));
    shape.MoveTo(r, 0).LineTo(w - r, 0).CurveTo(w, 0, w, r).LineTo(w, h - r).CurveTo(w, h, w - r, h);
    shape.LineTo(r, h).CurveTo(0, h, 0, h - r).LineTo(0, r).CurveTo(0, 0, r, 0);
    swf.Place(swf.DefineShape(shape), 1, Matrix::Translate(10, 10));
    swf.ShowFrame();
    Canvas c = RenderFirstFrame(swf.Bytes(), 400, 60);
    auto nearFirst = [](const Pixel& p) { return p.r > 140 && p.b < 60 && p.g < 20; };
    auto nearLast = [](const Pixel& p) { return p.b > 140 && p.r < 60 && p.g < 20; };
    const int centre = int(10 + w / 2);
    if (radial) {
        EXPECT_TRUE(nearFirst(c.At(centre, 28)));
        EXPECT_TRUE(nearLast(c.At(20, 28)));  // beyond the circle the last stop goes on
        EXPECT_TRUE(nearLast(c.At(int(w), 28)));
        return;
    }
    for (int x : {20, centre, int(w)}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(nearFirst(c.At(x, 14)));
        EXPECT_TRUE(nearLast(c.At(x, 42)));
    }
}

INSTANTIATE_TEST_SUITE_P(Render, SmallGradientFill,
                         ::testing::Values(SmallGradientCase{140, false}, SmallGradientCase{150, false},
                                           SmallGradientCase{300, false}, SmallGradientCase{140, true},
                                           SmallGradientCase{300, true}));
