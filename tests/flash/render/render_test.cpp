// What the renderer draws for the kinds of shapes movies hold: solid and translucent
// fills, outlines, gradients, curves, bitmaps, text, masks and colour transforms, and
// the stage fitted into the host's view.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kWhite{255, 255, 255};

// The colour expected at one place of the view.
struct Probe {
    int x, y;
    int r, g, b;
    int tolerance = 3;
};

// A one-frame movie of `stageWidth` x `stageHeight` (white unless `draw` sets a
// background) holding what `draw` places, drawn into a view of the stage's size unless
// the case names another.
struct RenderCase {
    std::string name;
    std::function<void(SwfBuilder&)> draw;
    std::vector<Probe> probes;
    int stageWidth = 100, stageHeight = 100;
    int viewWidth = 0, viewHeight = 0;
    // What the host does before it loads the movie, and before it draws the frame.
    std::function<void(MovieUnderTest&)> beforeLoad = {};
    std::function<void(MovieUnderTest&)> beforeRender = {};
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

RenderedFrame RenderFirstFrame(const RenderCase& c) {
    SwfBuilder swf(8, c.stageWidth, c.stageHeight, 12);
    c.draw(swf);
    swf.ShowFrame();
    MovieUnderTest movie;
    if (c.beforeLoad) c.beforeLoad(movie);
    EXPECT_TRUE(movie.Load(swf));
    if (c.beforeRender) c.beforeRender(movie);
    return movie.Render(c.viewWidth ? c.viewWidth : c.stageWidth,
                        c.viewHeight ? c.viewHeight : c.stageHeight);
}

Gradient RedToBlue(const Matrix& m) {
    Gradient g;
    g.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    g.matrix = m;
    return g;
}

Gradient Between(Rgba first, Rgba last, const Matrix& m) {
    Gradient g;
    g.stops = {{0, first}, {255, last}};
    g.matrix = m;
    return g;
}

// A red-to-blue radial gradient whose red centre sits 30 pixels right of the circle's.
void DrawFocalGradient(SwfBuilder& swf) {
    Gradient g = RedToBlue(Gradient::Circle(50, 50, 40));
    g.focalPoint = 0.75;
    swf.Place(DefineRect(swf, 0, 0, 100, 100, FillStyle::Focal(g), 4), 1);
}

// The whole stage red, recoloured by a placement's colour transform.
std::function<void(SwfBuilder&)> RedThrough(const ColorTransform& cx) {
    return [cx](SwfBuilder& swf) {
        PlaceObject place;
        place.character = DefineRect(swf, 0, 0, 100, 100, kRed);
        place.cxform = cx;
        swf.Place(place);
    };
}

// A 40 x 40 stage filled with a bitmap scaled up 20 times, so each of its pixels
// covers 20 x 20 stage pixels.
std::function<void(SwfBuilder&)> EnlargedBitmap(std::function<uint16_t(SwfBuilder&)> define) {
    return [define](SwfBuilder& swf) {
        FillStyle fill = FillStyle::Bitmap(define(swf), 0, 0, false, false);
        fill.bitmapMatrix.a *= 20;
        fill.bitmapMatrix.d *= 20;
        swf.Place(DefineRect(swf, 0, 0, 40, 40, fill), 1);
    };
}

// A 20 x 20 picture, left half red and right half green, drawn at (30, 30) through
// the bitmap tag that `define` writes; lossy tags get a wider `tolerance`.
RenderCase HalvesBitmapCase(std::string name, std::function<uint16_t(SwfBuilder&, const Picture&)> define,
                            int tolerance) {
    auto draw = [define](SwfBuilder& swf) {
        Picture picture = Picture::Filled(20, 20, {255, 0, 0, 255});
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 20; ++x) picture.At(x, y) = {0, 200, 0, 255};
        uint16_t bitmap = define(swf, picture);
        swf.Place(DefineRect(swf, 30, 30, 20, 20, FillStyle::Bitmap(bitmap, 30, 30)), 1);
    };
    return {.name = std::move(name),
            .draw = draw,
            .probes = {
                {34, 40, 255, 0, 0, tolerance}, {46, 40, 0, 200, 0, tolerance}, {60, 40, 255, 255, 255, 8}}};
}

// "I-I" in a font of `fontVersion` 30 pixels high from x = 10, baseline y = 60: "I"
// boxes 15 wide and 30 high at x = 10 and 70, the "-" a 3-pixel bar on the baseline
// from 40 to 70.
std::function<void(SwfBuilder&)> BoxGlyphText(int fontVersion) {
    return [fontVersion](SwfBuilder& swf) {
        Font font;
        font.glyphs = {Glyph::Box('I', 512, 1024, 1024), Glyph::Box('-', 1024, 100, 1024)};
        font.glyphs[1].outline = ShapeBuilder();
        font.glyphs[1].outline.Rect(0, -100, 1024, 100, 1);
        uint16_t id = swf.DefineFont(font, fontVersion);
        swf.Place(
            swf.DefineText({TextRun{id, 30, {0, 0, 200, 255}, 10, 60, "I-I"}}, fontVersion == 3 ? 2 : 1), 1);
    };
}

const std::vector<Probe> kBoxGlyphProbes{
    {17, 45, 0, 0, 200, 8},     {17, 35, 0, 0, 200, 8},     {77, 45, 0, 0, 200, 8},    {55, 58, 0, 0, 200, 8},
    {32, 45, 255, 255, 255, 8}, {55, 45, 255, 255, 255, 8}, {17, 70, 255, 255, 255, 8}};

// Four vertical 2-pixel lines of DefineShape4 at x = 5, 15, 25, 35 (following both
// scales, neither, only the horizontal, only the vertical), drawn stretched 2 times
// across and 4 times down: 4, 2, 4 and 8 pixels wide at x = 10, 30, 50, 70.
void StretchedLines(SwfBuilder& swf) {
    ShapeBuilder shape;
    for (int i = 0; i < 4; ++i) {
        LineStyle line{.width = 2, .colour = {0, 0, 0, 255}};
        line.noHScale = i == 1 || i == 3;
        line.noVScale = i == 1 || i == 2;
        shape.Line(shape.AddLine(line)).MoveTo(5 + 10 * i, 2).LineTo(5 + 10 * i, 20);
    }
    swf.Place(swf.DefineShape(shape, 4), 1, Matrix::Scale(2, 4));
}

// Black within half the width of each line's centre, white beyond.
const std::vector<Probe> kStretchedLineProbes{
    {9, 40, 0, 0, 0, 40},        {11, 40, 0, 0, 0, 40},       {13, 40, 255, 255, 255, 40},
    {7, 40, 255, 255, 255, 40},  {30, 40, 0, 0, 0, 40},       {32, 40, 255, 255, 255, 40},
    {28, 40, 255, 255, 255, 40}, {52, 40, 255, 255, 255, 40}, {51, 40, 0, 0, 0, 40},
    {67, 40, 0, 0, 0, 40},       {73, 40, 0, 0, 0, 40},       {75, 40, 255, 255, 255, 40},
    {65, 40, 255, 255, 255, 40}};

// `top` drawn with the stored blend mode over `below` shows `seen` where they overlap.
RenderCase BlendCase(std::string name, uint8_t mode, Rgba below, Rgba top, Rgba seen) {
    auto draw = [=](SwfBuilder& swf) {
        swf.Place(DefineRect(swf, 0, 0, 100, 100, below), 1);
        PlaceObject place;
        place.depth = 2;
        place.character = DefineRect(swf, 0, 0, 50, 100, top);
        place.blendMode = mode;
        swf.Place(place);
    };
    return {.name = std::move(name),
            .draw = draw,
            .probes = {{25, 50, seen.r, seen.g, seen.b}, {75, 50, below.r, below.g, below.b}}};
}

std::vector<RenderCase> RenderCases() {
    ColorTransform toGreen;
    toGreen.multR = 0;
    toGreen.addG = 255;
    ColorTransform halfAlpha;
    halfAlpha.multA = 0.5;
    ColorTransform recolour;
    recolour.multR = 0;
    recolour.multG = 0.5;
    recolour.addB = 55;
    return {
        // --- solid fills and outlines ---
        {.name = "SolidFillOnTheMoviesBackground",
         .draw =
             [](SwfBuilder& swf) {
                 swf.SetBackgroundColor({0, 0, 80});
                 swf.Place(DefineRect(swf, 10, 10, 30, 30, kRed), 1);
             },
         .probes = {{20, 20, 255, 0, 0}, {60, 60, 0, 0, 80}}},
        {.name = "SolidFillsCoverTheirAreaAndBlendByAlpha",
         .draw =
             [](SwfBuilder& swf) {
                 swf.Place(DefineRect(swf, 10, 10, 30, 30, kRed), 1);
                 swf.Place(DefineRect(swf, 60, 10, 30, 30, {0, 0, 255, 128}), 2);
             },
         .probes = {{25, 25, 255, 0, 0, 8},
                    {5, 5, 255, 255, 255, 8},
                    {45, 25, 255, 255, 255, 8},
                    {75, 25, 127, 127, 255, 8},
                    {75, 60, 255, 255, 255, 8}}},
        {.name = "OutlinesDrawTheLineStyle",
         .draw =
             [](SwfBuilder& swf) {
                 ShapeBuilder shape;
                 shape.Rect(20, 20, 60, 60, 0, shape.AddLine({4, {0, 128, 0, 255}}));
                 swf.Place(swf.DefineShape(shape), 1);
             },
         .probes = {{50, 20, 0, 128, 0, 16}, {20, 50, 0, 128, 0, 16}, {50, 50, 255, 255, 255, 8}}},

        // --- the stage in the host's view ---
        {.name = "ShowAllFitsAndCentresAWideStage",  // scale 2, 50 px bands above and below
         .draw = [](SwfBuilder& swf) { swf.Place(DefineRect(swf, 0, 0, 50, 50, kRed), 1); },
         .probes =
             {{10, 60, 255, 0, 0}, {90, 140, 255, 0, 0}, {10, 40, 255, 255, 255}, {110, 100, 255, 255, 255}},
         .stageHeight = 50,
         .viewWidth = 200,
         .viewHeight = 200},
        {.name = "TheStageScalesToALargerView",
         .draw = [](SwfBuilder& swf) { swf.Place(DefineRect(swf, 25, 25, 50, 50, kRed), 1); },
         .probes = {{55, 100, 255, 0, 0, 8}, {45, 100, 255, 255, 255, 8}, {145, 145, 255, 0, 0, 8}},
         .viewWidth = 200,
         .viewHeight = 200},
        {.name = "HostBackgroundSetBeforeLoadingWins",
         .draw = [](SwfBuilder& swf) { swf.SetBackgroundColor(kRed); },
         .probes = {{5, 5, 0, 255, 128}},
         .stageWidth = 10,
         .stageHeight = 10,
         .beforeLoad = [](MovieUnderTest& movie) { movie.Player().SetBGColor("#00FF80"); }},
        {.name = "HostBackgroundSetWhilePlayingShowsAtOnce",
         .draw = [](SwfBuilder& swf) { swf.Place(DefineRect(swf, 25, 25, 50, 50, kRed), 1); },
         .probes = {{5, 5, 0, 255, 0, 8}, {50, 50, 255, 0, 0, 8}},
         .beforeRender =
             [](MovieUnderTest& movie) {
                 movie.Render(200, 200);
                 movie.Player().SetBGColor("#00FF00");
             }},

        // --- placements ---
        {.name = "ColourTransformMultipliesAndAdds",
         .draw = RedThrough(toGreen),
         .probes = {{50, 50, 0, 255, 0}}},
        {.name = "ColourTransformHalvesTheAlpha",
         .draw = RedThrough(halfAlpha),
         .probes = {{50, 50, 255, 128, 128}}},
        {.name = "PlacementsApplyTheirMatrixAndColourTransform",
         .draw =
             [recolour](SwfBuilder& swf) {
                 PlaceObject p;
                 p.character = DefineRect(swf, 0, 0, 10, 10, {200, 200, 200});
                 p.depth = 1;
                 p.matrix = Matrix::Scale(3, 2, 10, 10);  // 30 x 20 at (10, 10)
                 p.cxform = recolour;
                 swf.Place(p);
             },
         .probes = {{38, 28, 0, 100, 255, 8}, {42, 20, 255, 255, 255, 8}, {20, 32, 255, 255, 255, 8}}},
        {.name = "ClipDepthMasksTheDepthsAbove",
         .draw =
             [](SwfBuilder& swf) {
                 PlaceObject mask;
                 mask.depth = 1;
                 mask.character = DefineRect(swf, 0, 0, 50, 100, {0, 0, 255});
                 mask.clipDepth = 2;
                 swf.Place(mask);
                 swf.Place(DefineRect(swf, 0, 0, 100, 100, kRed), 2);
                 swf.Place(DefineRect(swf, 0, 80, 100, 20, {0, 255, 0}), 3);
             },
         // Masked content shows inside the mask and nowhere else, the mask itself is not
         // drawn, and depth 3 is above the masked range.
         .probes = {{25, 50, 255, 0, 0}, {75, 50, 255, 255, 255}, {75, 90, 0, 255, 0}}},

        // --- blend modes: a 100 x 100 colour below, a 50 x 100 box on its left half ---
        BlendCase("MultiplyBlend", 3, {128, 128, 255}, kRed, {128, 0, 0}),
        BlendCase("ScreenBlend", 4, {128, 128, 0}, {0, 0, 255}, {128, 128, 255}),
        BlendCase("SubtractBlend", 9, {200, 100, 50}, {50, 150, 25}, {150, 0, 25}),
        BlendCase("InvertBlend", 10, {200, 100, 50}, {10, 20, 30}, {55, 155, 205}),
        BlendCase("DifferenceBlend", 7, {200, 100, 50}, {50, 150, 25}, {150, 50, 25}),
        BlendCase("UnknownBlendDrawsAsNormal", 15, {200, 100, 50}, {50, 150, 25}, {50, 150, 25}),
        {.name = "InvertTurnsTheEmptyPartOfItsLayerWhite",
         .draw =
             [](SwfBuilder& swf) {
                 swf.SetBackgroundColor({0, 0, 80});
                 auto sprite = swf.Sprite();
                 sprite.Place(DefineRect(swf, 0, 0, 50, 100, {200, 100, 50}), 1);
                 PlaceObject invert;
                 invert.depth = 2;
                 invert.character = DefineRect(swf, 0, 0, 100, 100, {10, 20, 30});
                 invert.blendMode = 10;
                 sprite.Place(invert);
                 sprite.ShowFrame();
                 PlaceObject layer;
                 layer.depth = 1;
                 layer.character = swf.DefineSprite(sprite);
                 layer.blendMode = 2;
                 swf.Place(layer);
             },
         .probes = {{25, 50, 55, 155, 205}, {75, 50, 255, 255, 255}}},
        {.name = "EraseCutsThroughItsLayer",
         .draw =
             [](SwfBuilder& swf) {
                 swf.SetBackgroundColor({0, 0, 80});
                 auto sprite = swf.Sprite();
                 sprite.Place(DefineRect(swf, 0, 0, 100, 100, kRed), 1);
                 PlaceObject erase;
                 erase.depth = 2;
                 erase.character = DefineRect(swf, 0, 0, 50, 100, {0, 255, 0});
                 erase.blendMode = 12;
                 sprite.Place(erase);
                 sprite.ShowFrame();
                 PlaceObject layer;
                 layer.depth = 1;
                 layer.character = swf.DefineSprite(sprite);
                 layer.blendMode = 2;
                 swf.Place(layer);
             },
         .probes = {{25, 50, 0, 0, 80}, {75, 50, 255, 0, 0}}},

        // --- gradients ---
        {.name = "LinearGradientRunsFromFirstToLastStop",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g = Between({0, 0, 0}, {255, 255, 255}, Gradient::Horizontal(0, 100));
                 swf.Place(DefineRect(swf, 0, 0, 100, 10, FillStyle::Linear(g)), 1);
             },
         .probes = {{2, 5, 0, 0, 0, 19}, {97, 5, 255, 255, 255, 19}, {50, 5, 128, 128, 128, 12}},
         .stageHeight = 10},
        {.name = "LinearGradientBlendsBetweenItsStops",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g = RedToBlue(Gradient::Horizontal(0, 100));
                 swf.Place(DefineRect(swf, 0, 0, 100, 100, FillStyle::Linear(g)), 1);
             },
         .probes = {{1, 50, 255, 0, 0, 16}, {98, 50, 0, 0, 255, 16}, {50, 50, 128, 0, 128, 20}}},
        // Stops red 0, green 128, blue 64, black 192, white 160 across 100 pixels: each
        // place blends the first stop that reaches it with the stop before, and past
        // every ratio the last stop's colour shows.
        {.name = "GradientRatiosThatGoBackStartTheNextBlend",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g;
                 g.stops = {{0, {255, 0, 0, 255}},
                            {128, {0, 255, 0, 255}},
                            {64, {0, 0, 255, 255}},
                            {192, {0, 0, 0, 255}},
                            {160, {255, 255, 255, 255}}};
                 g.matrix = Gradient::Horizontal(0, 100);
                 swf.Place(DefineRect(swf, 0, 0, 100, 10, FillStyle::Linear(g)), 1);
             },
         .probes = {{25, 5, 128, 128, 0, 16}, {60, 5, 0, 0, 78, 16}, {90, 5, 255, 255, 255, 8}},
         .stageHeight = 10},
        // A gradient blending in linear light holds (255, 20, 25) as eight-bit linear
        // values: it shows as (255, 13, 22).
        {.name = "LinearLightGradientCutsDarkChannels",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g = Between({255, 20, 25, 255}, {255, 20, 25, 255}, Gradient::Horizontal(0, 100));
                 g.linearRgb = true;
                 swf.Place(DefineRect(swf, 0, 0, 100, 10, FillStyle::Linear(g)), 1);
             },
         .probes = {{50, 5, 255, 13, 22, 2}},
         .stageHeight = 10},
        {.name = "RadialGradientIsBrightestAtTheCentre",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g = Between({255, 255, 255}, {0, 0, 0}, Gradient::Circle(50, 50, 50));
                 swf.Place(DefineRect(swf, 0, 0, 100, 100, FillStyle::Radial(g)), 1);
             },
         .probes = {{50, 50, 255, 255, 255, 14}, {2, 50, 0, 0, 0, 19}, {75, 50, 128, 128, 128, 15}}},
        {.name = "RadialGradientPadsBeyondItsRadius",
         .draw =
             [](SwfBuilder& swf) {
                 Gradient g = RedToBlue(Gradient::Circle(50, 50, 40));
                 swf.Place(DefineRect(swf, 0, 0, 100, 100, FillStyle::Radial(g)), 1);
             },
         .probes = {{50, 50, 255, 0, 0, 16}, {2, 2, 0, 0, 255, 16}, {70, 50, 128, 0, 128, 24}}},
        {.name = "FocalGradientStartsAtItsFocalPoint",
         .draw = DrawFocalGradient,
         .probes = {{80, 50, 255, 0, 0, 24}, {2, 2, 0, 0, 255, 16}}},

        // --- curves ---
        {.name = "CurvedEdgesBulgeOutwards",
         .draw =
             [](SwfBuilder& swf) {
                 ShapeBuilder shape;
                 shape.Fill1(shape.AddFill(FillStyle::Solid({0, 0, 0})))
                     .MoveTo(10, 50)
                     .CurveTo(50, -30, 90, 50)
                     .LineTo(10, 50);
                 swf.Place(swf.DefineShape(shape), 1);
             },
         // Inside the arch (its top is at y 10), above it, and outside the curve near its end.
         .probes = {{50, 20, 0, 0, 0}, {50, 5, 255, 255, 255}, {15, 20, 255, 255, 255}}},
        {.name = "CurvedEdgesFollowAnEllipse",
         .draw =
             [](SwfBuilder& swf) {
                 ShapeBuilder shape;
                 shape.Ellipse(50, 50, 40, 25, shape.AddFill(FillStyle::Solid({0, 160, 0, 255})));
                 swf.Place(swf.DefineShape(shape), 1);
             },
         // The last two inside the bounding box, outside the ellipse.
         .probes = {{50, 50, 0, 160, 0, 8},
                    {12, 50, 0, 160, 0, 8},
                    {50, 28, 0, 160, 0, 8},
                    {14, 28, 255, 255, 255, 8},
                    {86, 72, 255, 255, 255, 8}}},

        // --- bitmaps ---
        {.name = "LosslessBitmapFillDrawsThePicturePixels",
         .draw = EnlargedBitmap([](SwfBuilder& swf) {
             auto picture = Picture::Filled(2, 2, kRed);
             picture.At(1, 0) = {0, 0, 255};
             picture.At(0, 1) = {0, 255, 0};
             picture.At(1, 1) = {255, 255, 255};
             return swf.DefineBitsLossless(picture, false);
         }),
         .probes = {{10, 10, 255, 0, 0}, {30, 10, 0, 0, 255}, {10, 30, 0, 255, 0}, {30, 30, 255, 255, 255}},
         .stageWidth = 40,
         .stageHeight = 40},
        {.name = "JpegBitmapFillDrawsThePicturePixels",
         .draw = EnlargedBitmap([](SwfBuilder& swf) {
             return swf.DefineBitsJpeg2(Picture::Filled(4, 4, {0, 0, 255}));
         }),
         .probes = {{10, 10, 0, 0, 255, 12}},
         .stageWidth = 40,
         .stageHeight = 40},
        HalvesBitmapCase(
            "DefineBitsLossless", [](auto& s, const auto& p) { return s.DefineBitsLossless(p, false); }, 2),
        HalvesBitmapCase(
            "DefineBitsLossless2", [](auto& s, const auto& p) { return s.DefineBitsLossless(p, true); }, 2),
        HalvesBitmapCase(
            "DefineBitsJPEG2", [](auto& s, const auto& p) { return s.DefineBitsJpeg2(p); }, 24),
        HalvesBitmapCase(
            "DefineBitsJPEG3", [](auto& s, const auto& p) { return s.DefineBitsJpeg3(p); }, 24),
        HalvesBitmapCase(
            "DefineBitsWithJPEGTables", [](auto& s, const auto& p) { return s.DefineBits(p); }, 24),
        {.name = "TranslucentBitmapsShowTheBackgroundThrough",
         .draw =
             [](SwfBuilder& swf) {
                 uint16_t bitmap = swf.DefineBitsLossless(Picture::Filled(20, 20, {0, 0, 0, 128}), true);
                 swf.Place(DefineRect(swf, 40, 40, 20, 20, FillStyle::Bitmap(bitmap, 40, 40)), 1);
             },
         .probes = {{50, 50, 127, 127, 127, 10}}},
        {.name = "ColourMappedTranslucentBitmapsKeepTheirPremultipliedTable",
         .draw =
             [](SwfBuilder& swf) {
                 uint16_t bitmap = swf.DefineBitsLossless(Picture::Filled(20, 20, {0, 255, 0, 128}), true,
                                                          LosslessFormat::Colormapped8);
                 swf.Place(DefineRect(swf, 40, 40, 20, 20, FillStyle::Bitmap(bitmap, 40, 40)), 1);
             },
         .probes = {{50, 50, 127, 255, 127, 10}}},

        // --- text ---
        {.name = "StaticTextDrawsGlyphsInTheTextColour",
         .draw =
             [](SwfBuilder& swf) {
                 Font font;
                 font.glyphs.push_back(Glyph::Box('I', 600, 700, 700));
                 TextRun run{swf.DefineFont(font, 2), 20, {0, 128, 0}, 10, 30, "II"};
                 swf.Place(swf.DefineText({run}), 1);
             },
         // First box: x 10..~21.7, y 30-13.7..30; the second starts one advance later.
         .probes =
             {{15, 25, 0, 128, 0}, {29, 25, 0, 128, 0}, {15, 10, 255, 255, 255}, {50, 25, 255, 255, 255}},
         .stageHeight = 40},
        {.name = "LineScaleModes", .draw = StretchedLines, .probes = kStretchedLineProbes},
        {.name = "OpaqueBackgroundFillsTheBounds",
         .draw =
             [](SwfBuilder& swf) {
                 ShapeBuilder shape;
                 shape.Ellipse(50, 50, 30, 30, shape.AddFill(FillStyle::Solid({0, 0, 255, 255})));
                 PlaceObject place;
                 place.character = swf.DefineShape(shape);
                 place.opaqueBackground = Rgba{0, 255, 0, 128};
                 swf.Place(place);
             },
         // The ellipse's corners of its bounds (20..80) take the colour, opaque.
         .probes = {{50, 50, 0, 0, 255}, {23, 23, 0, 255, 0}, {77, 77, 0, 255, 0}, {15, 50, 255, 255, 255}}},
        {.name = "DefineFont1", .draw = BoxGlyphText(1), .probes = kBoxGlyphProbes},
        {.name = "DefineFont2", .draw = BoxGlyphText(2), .probes = kBoxGlyphProbes},
        {.name = "DefineFont3", .draw = BoxGlyphText(3), .probes = kBoxGlyphProbes},
    };
}

class RenderedPixels : public ::testing::TestWithParam<RenderCase> {};

// Every probe shows its colour, and the frame is opaque: the stage background covers
// the whole view.
TEST_P(RenderedPixels, MatchTheExpectedColours) {
    RenderedFrame frame = RenderFirstFrame(GetParam());
    for (const Probe& p : GetParam().probes) {
        Pixel seen = frame.At(p.x, p.y);
        EXPECT_TRUE(Near(seen, p.r, p.g, p.b, p.tolerance)) << "at (" << p.x << ", " << p.y << "): " << seen;
        EXPECT_EQ(seen.a, 255) << "at (" << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Render, RenderedPixels, ::testing::ValuesIn(RenderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

}  // namespace

TEST(Render, FocalPointIsTheReddestPlace) {
    RenderedFrame frame = RenderFirstFrame({.name = "focal", .draw = DrawFocalGradient, .probes = {}});
    EXPECT_GT(frame.At(80, 50).r, frame.At(50, 50).r);
}

TEST(Render, LowQualityDrawsWithoutAntialiasing) {
    auto ellipse = [](SwfBuilder& swf) {
        ShapeBuilder shape;
        shape.Ellipse(10, 10, 7.3, 6.1, shape.AddFill(FillStyle::Solid({0, 0, 0})));
        swf.Place(swf.DefineShape(shape), 1);
    };
    auto partialPixels = [](const RenderedFrame& frame) {
        int partial = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) partial += frame.At(x, y).r != 0 && frame.At(x, y).r != 255;
        return partial;
    };
    RenderCase high{.name = "high", .draw = ellipse, .probes = {}, .stageWidth = 20, .stageHeight = 20};
    RenderCase low = high;
    low.beforeLoad = [](MovieUnderTest& movie) { movie.Player().SetQuality(flash::Quality::Low); };
    EXPECT_GT(partialPixels(RenderFirstFrame(high)), 0);
    EXPECT_EQ(partialPixels(RenderFirstFrame(low)), 0);
}

TEST(Render, ZoomShowsPartOfTheMovie) {
    SwfBuilder swf(8, 100, 100, 12);
    swf.Place(DefineRect(swf, 40, 40, 20, 20, kRed), 1);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    EXPECT_TRUE(Near(movie.Render(100, 100).At(35, 50), 255, 255, 255));
    movie.Player().Zoom(50);  // twice as close around the centre: the box spans 30..70
    RenderedFrame zoomed = movie.Render(100, 100);
    EXPECT_TRUE(Near(zoomed.At(35, 50), 255, 0, 0)) << zoomed.At(35, 50);
    EXPECT_TRUE(Near(zoomed.At(25, 50), 255, 255, 255)) << zoomed.At(25, 50);
    movie.Player().Zoom(0);
    EXPECT_TRUE(Near(movie.Render(100, 100).At(35, 50), 255, 255, 255));
}

// A transparent stage leaves the background clear and the objects opaque, before and
// after the host changes its mind.
TEST(Render, ATransparentStageShowsOnlyTheObjects) {
    SwfBuilder swf(8, 100, 100, 12);
    swf.SetBackgroundColor(Rgba{0, 0, 255});
    swf.Place(DefineRect(swf, 40, 40, 20, 20, kRed), 1);
    swf.ShowFrame();
    MovieUnderTest movie;
    movie.Player().SetTransparentStage(true);
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame clear = movie.Render(100, 100);
    EXPECT_EQ(clear.At(10, 10).a, 0) << clear.At(10, 10);
    EXPECT_EQ(clear.At(50, 50).a, 255) << clear.At(50, 50);
    EXPECT_TRUE(Near(clear.At(50, 50), 255, 0, 0)) << clear.At(50, 50);
    movie.Player().SetTransparentStage(false);
    RenderedFrame painted = movie.Render(100, 100);
    EXPECT_EQ(painted.At(10, 10).a, 255);
    EXPECT_TRUE(Near(painted.At(10, 10), 0, 0, 255)) << painted.At(10, 10);
}

// A 20 px box in the middle of a 100 px stage, drawn into viewports of another shape.
TEST(Render, ScaleModesFitTheStageToTheViewport) {
    struct Probe {
        flash::ScaleMode mode;
        int viewportWidth, viewportHeight, x, y;
        bool red;
    };
    using enum flash::ScaleMode;
    const std::vector<Probe> probes{
        {ShowAll, 200, 100, 100, 50, true},   {ShowAll, 200, 100, 85, 50, false},
        {ShowAll, 200, 100, 100, 35, false},  {ExactFit, 200, 100, 85, 50, true},
        {ExactFit, 200, 100, 100, 35, false}, {NoBorder, 200, 100, 85, 50, true},
        {NoBorder, 200, 100, 100, 35, true},  {ShowAll, 50, 50, 17, 25, false},
        {NoScale, 50, 50, 17, 25, true},      {NoScale, 50, 50, 12, 25, false},
    };
    SwfBuilder swf(8, 100, 100, 12);
    swf.Place(DefineRect(swf, 40, 40, 20, 20, kRed), 1);
    swf.ShowFrame();
    for (const Probe& p : probes) {
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        movie.Player().SetScaleMode(p.mode);
        Pixel pixel = movie.Render(p.viewportWidth, p.viewportHeight).At(p.x, p.y);
        EXPECT_TRUE(p.red ? Near(pixel, 255, 0, 0) : Near(pixel, 255, 255, 255))
            << int(p.mode) << " " << p.viewportWidth << "x" << p.viewportHeight << " at " << p.x << "," << p.y
            << ": " << pixel;
    }
}

// A rounded rectangle with a gradient scaled down to its 36 px height and centred on
// it: a linear one turned a quarter turn to run from top to bottom, or a radial one.
// The fill must cover the inside whatever the width (the gradient's centre then lies
// further from the origin).
struct SmallGradientCase {
    double width;
    bool radial;
};

std::string SmallGradientName(const SmallGradientCase& c) {
    return std::string(c.radial ? "Radial" : "Linear") + std::to_string(int(c.width)) + "PixelsWide";
}

void PrintTo(const SmallGradientCase& c, std::ostream* out) { *out << SmallGradientName(c); }

class SmallGradientFill : public ::testing::TestWithParam<SmallGradientCase> {};

TEST_P(SmallGradientFill, FillsTheInside) {
    const double w = GetParam().width, h = 36, r = 10;
    const bool radial = GetParam().radial;
    SwfBuilder swf(8, 400, 60, 24);
    Gradient g;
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
    shape.Fill1(fill).Line(shape.AddLine(LineStyle{1.5, {0, 0, 0, 255}}));
    shape.MoveTo(r, 0).LineTo(w - r, 0).CurveTo(w, 0, w, r).LineTo(w, h - r).CurveTo(w, h, w - r, h);
    shape.LineTo(r, h).CurveTo(0, h, 0, h - r).LineTo(0, r).CurveTo(0, 0, r, 0);
    swf.Place(swf.DefineShape(shape), 1, Matrix::Translate(10, 10));
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(400, 60);
    auto nearFirst = [](const Pixel& p) { return p.r > 140 && p.b < 60 && p.g < 20; };
    auto nearLast = [](const Pixel& p) { return p.b > 140 && p.r < 60 && p.g < 20; };
    const int centre = int(10 + w / 2);
    if (radial) {
        EXPECT_TRUE(nearFirst(frame.At(centre, 28))) << frame.At(centre, 28);
        EXPECT_TRUE(nearLast(frame.At(20, 28)))
            << frame.At(20, 28);  // beyond the circle the last stop goes on
        EXPECT_TRUE(nearLast(frame.At(int(w), 28))) << frame.At(int(w), 28);
        return;
    }
    for (int x : {20, centre, int(w)}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(nearFirst(frame.At(x, 14))) << frame.At(x, 14);
        EXPECT_TRUE(nearLast(frame.At(x, 42))) << frame.At(x, 42);
    }
}

INSTANTIATE_TEST_SUITE_P(Render, SmallGradientFill,
                         ::testing::Values(SmallGradientCase{140, false}, SmallGradientCase{150, false},
                                           SmallGradientCase{300, false}, SmallGradientCase{140, true},
                                           SmallGradientCase{300, true}),
                         [](const ::testing::TestParamInfo<SmallGradientCase>& info) {
                             return SmallGradientName(info.param);
                         });

// A cached-bitmap object lies on whole device pixels: a 10-pixel box placed at 10.5
// moves down-right to 11..21 when cached, and is drawn where it lies when not. Drawn
// without antialiasing so that each pixel is either the box's or the stage's.
TEST(Render, CachedBitmapSnapsToWholePixels) {
    struct Case {
        bool cached;
        int firstInside, firstOutside;  // along both axes
    };
    for (const Case& c : {Case{true, 11, 21}, Case{false, 10, 20}}) {
        SwfBuilder swf(8, 40, 40, 12);
        PlaceObject place;
        place.character = DefineRect(swf, 0, 0, 10, 10, kRed);
        place.matrix = Matrix::Translate(10.5, 10.5);
        if (c.cached) place.cacheAsBitmap = true;
        swf.Place(place);
        swf.ShowFrame();
        MovieUnderTest movie;
        movie.Player().SetQuality(flash::Quality::Low);
        ASSERT_TRUE(movie.Load(swf));
        RenderedFrame frame = movie.Render(40, 40);
        for (int at : {c.firstInside, c.firstOutside - 1})
            EXPECT_TRUE(Near(frame.At(at, at), 255, 0, 0)) << "cached " << c.cached << " at " << at;
        for (int at : {c.firstInside - 1, c.firstOutside})
            EXPECT_TRUE(Near(frame.At(at, at), 255, 255, 255)) << "cached " << c.cached << " at " << at;
    }
}
