// What the filters of PlaceObject3 do to the pixels of the object they sit on: blur,
// drop shadow (outer, inner, knockout, hidden object), glow, bevel, gradient glow and
// bevel, colour matrix, convolution, several in a row, and sizes that follow the
// stage's scale.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

// Angles are in radians: 0 points along +x and about pi/2 along +y, which is down on the stage.
constexpr double kRight = 0;         // angle of a shadow cast to the right
constexpr double kDown = 1.5707963;  // angle of a shadow cast downwards

struct Probe {
    int x, y;
    int r, g, b;
    // Per-probe tolerance, wider than Near's default of 3; the bevels' edge probes raise it to 40.
    int tolerance = 6;
};

// A white 100 x 100 stage with a rectangle (x, y, w, h) of `colour` placed with
// `filters`, drawn into a view `zoom` times the stage.
struct FilterCase {
    // Also the instance name's suffix, so it keeps to letters, digits and underscores as gtest
    // requires.
    std::string name;
    std::vector<FilterRecord> filters;
    std::vector<Probe> probes;
    Rgba colour{255, 0, 0, 255};
    double x = 30, y = 30, width = 40, height = 40;
    // Multiplies the view size; probe coordinates are in view pixels, so at zoom 2 the rectangle's
    // centre is (100, 100).
    int zoom = 1;
};

// Lets gtest print a failing parameter as its name.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

FilterRecord Blur(double amount, int passes = 1) {
    FilterRecord f;
    f.kind = FilterRecord::kBlur;
    f.blurX = f.blurY = amount;
    f.passes = passes;
    return f;
}

// A sharp black drop shadow `distance` pixels away at `angle`.
FilterRecord Shadow(double distance, double angle) {
    // With the rectangle at x 30 to 70, a distance of 10 to the right puts the shadow at 40 to 80:
    // (75, 50) is black, (85, 50) white, and (35, 50) still shows the red object on top.
    FilterRecord f;
    f.kind = FilterRecord::kDropShadow;
    f.colour = {0, 0, 0, 255};
    f.blurX = f.blurY = 0;
    f.distance = distance;
    f.angle = angle;
    return f;
}

FilterRecord Glow(Rgba colour, double amount) {
    FilterRecord f;
    f.kind = FilterRecord::kGlow;
    f.colour = colour;
    f.blurX = f.blurY = amount;
    return f;
}

// compositeSource false drops the object itself and keeps only the effect, as in
// DropShadowHidingTheObject where (35, 50) is white and (65, 50) black.
FilterRecord With(FilterRecord f, bool inner, bool knockout, bool compositeSource = true) {
    f.inner = inner;
    f.knockout = knockout;
    f.compositeSource = compositeSource;
    return f;
}

FilterRecord Bevel(bool gradient) {
    // The angle is about pi/4 and the gradient stops run from opaque black through transparent at
    // 128 to opaque white; the probes expect white along the left edge and black along the right.
    FilterRecord f;
    f.kind = gradient ? FilterRecord::kGradientBevel : FilterRecord::kBevel;
    f.colour = {0, 0, 0, 255};
    f.highlight = {255, 255, 255, 255};
    f.gradient = {{0, {0, 0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {255, 255, 255, 255}}};
    f.blurX = f.blurY = 4;
    f.distance = 4;
    f.angle = 0.785398;
    f.inner = true;
    f.strength = 2;
    return f;
}

FilterRecord ColourMatrix(std::vector<float> m) {
    // Four rows of five values, each row giving one output channel from red, green, blue and alpha
    // plus an offset: the row 0, 0, 1, 0, 0 makes red out of blue, and ColourMatrixOffsets adds
    // 128 to green, turning red into 255, 128, 0.
    FilterRecord f;
    f.kind = FilterRecord::kColorMatrix;
    f.matrix = std::move(m);
    return f;
}

// Box widths: a blur of 10 pixels is a box of 9 centred on each pixel, so the rectangle's
// first column (x = 30) keeps 5/9 of its red and the column 4 pixels out 1/9.
std::vector<FilterCase> Cases() {
    // The glow's colour comes from the gradient, transparent blue to opaque blue, so at (28, 50)
    // it tints white to 170, 170, 255 just as the plain green glow gives 170, 255, 170.
    FilterRecord gradientGlow = Glow({0, 0, 0, 0}, 10);
    gradientGlow.kind = FilterRecord::kGradientGlow;
    gradientGlow.distance = 0;
    gradientGlow.gradient = {{0, {0, 0, 255, 0}}, {255, {0, 0, 255, 255}}};
    FilterRecord convolution;
    convolution.kind = FilterRecord::kConvolution;
    convolution.matrixX = convolution.matrixY = 3;
    // Only the centre weight is set, to -1, so with bias 255 each channel becomes 255 minus
    // itself: red 255, 0, 0 turns into 0, 255, 255, and preserveAlpha leaves alpha alone.
    convolution.matrix = {0, 0, 0, 0, -1, 0, 0, 0, 0};
    convolution.bias = 255;
    convolution.preserveAlpha = true;
    FilterRecord twoPasses = Blur(10, 2);
    FilterRecord fullKnockout = With(Bevel(false), false, true);
    // Outer and knocked out, so the object itself is gone and (50, 50) reads as the white stage.
    fullKnockout.onTop = true;
    // Worked numbers for a 10 pixel box of 9: at x = 30, 5/9 red over white keeps red at 255 and
    // gives green 255 * 4/9 = 113; at x = 26, 1/9 gives 227. An outer green glow at x = 28 covers
    // 3 of 9 samples, alpha 1/3, so red and blue fall to 170; an inner glow at x = 30 sees 4/9
    // outside, giving red 142 and green 113.
    return {
        {.name = "Unfiltered", .filters = {}, .probes = {{30, 50, 255, 0, 0}, {26, 50, 255, 255, 255}}},
        {.name = "BlurSpreadsTheEdge",
         .filters = {Blur(10)},
         .probes = {{50, 50, 255, 0, 0},
                    {30, 50, 255, 113, 113},
                    {26, 50, 255, 227, 227},
                    {24, 50, 255, 255, 255}}},
        {.name = "BlurPassesSpreadFurther",
         .filters = {twoPasses},
         .probes = {{50, 50, 255, 0, 0}, {24, 50, 255, 236, 236, 4}, {20, 50, 255, 255, 255}}},
        {.name = "BlurFollowsTheStageScale",
         .filters = {Blur(10)},
         .probes = {{100, 100, 255, 0, 0}, {60, 100, 255, 121, 121, 4}, {52, 100, 255, 227, 227}},
         .zoom = 2},
        {.name = "DropShadowBehindTheObject",
         .filters = {Shadow(10, kRight)},
         .probes =
             {{35, 50, 255, 0, 0}, {75, 50, 0, 0, 0}, {85, 50, 255, 255, 255}, {75, 25, 255, 255, 255}}},
        {.name = "DropShadowMovesFarAtAZoom",
         .filters = {Shadow(60, kRight)},
         .probes = {{350, 250, 0, 0, 0}, {300, 250, 255, 255, 255}, {50, 250, 255, 0, 0}},
         .x = 5,
         .width = 10,
         .zoom = 5},
        {.name = "DropShadowDownwards",
         .filters = {Shadow(10, kDown)},
         .probes = {{50, 75, 0, 0, 0}, {75, 50, 255, 255, 255}}},
        {.name = "DropShadowKnockout",
         .filters = {With(Shadow(10, kRight), false, true)},
         .probes = {{35, 50, 255, 255, 255}, {65, 50, 255, 255, 255}, {75, 50, 0, 0, 0}}},
        {.name = "DropShadowHidingTheObject",
         .filters = {With(Shadow(10, kRight), false, false, false)},
         .probes = {{35, 50, 255, 255, 255}, {65, 50, 0, 0, 0}, {75, 50, 0, 0, 0}}},
        {.name = "InnerShadow",
         .filters = {With(Shadow(10, kRight), true, false)},
         .probes =
             {{35, 50, 0, 0, 0}, {55, 50, 255, 0, 0}, {75, 50, 255, 255, 255}, {25, 50, 255, 255, 255}}},
        {.name = "InnerShadowKnockout",
         .filters = {With(Shadow(10, kRight), true, true)},
         .probes = {{35, 50, 0, 0, 0}, {55, 50, 255, 255, 255}}},
        {.name = "GlowOutside",
         .filters = {Glow({0, 255, 0, 255}, 10)},
         .probes = {{50, 50, 255, 0, 0}, {28, 50, 170, 255, 170}, {24, 50, 255, 255, 255}}},
        {.name = "GlowInside",
         .filters = {With(Glow({0, 255, 0, 255}, 10), true, false)},
         .probes = {{50, 50, 255, 0, 0}, {30, 50, 142, 113, 0}, {28, 50, 255, 255, 255}}},
        {.name = "GradientGlow",
         .filters = {gradientGlow},
         .probes = {{50, 50, 255, 0, 0}, {28, 50, 170, 170, 255}, {24, 50, 255, 255, 255}}},
        {.name = "BevelLightsTopLeftShadesBottomRight",
         .filters = {Bevel(false)},
         .probes = {{31, 50, 255, 255, 255, 40},
                    {68, 50, 0, 0, 0, 40},
                    {50, 50, 128, 128, 128},
                    {25, 50, 255, 255, 255}},
         .colour = {128, 128, 128, 255}},
        {.name = "FullBevelKnockedOutShadesInsideWithoutTheObject",
         .filters = {fullKnockout},
         .probes = {{68, 50, 0, 0, 0, 40}, {50, 50, 255, 255, 255}},
         .colour = {128, 128, 128, 255}},
        {.name = "GradientBevel",
         .filters = {Bevel(true)},
         .probes = {{31, 50, 255, 255, 255, 40}, {68, 50, 0, 0, 0, 40}, {50, 50, 128, 128, 128}},
         .colour = {128, 128, 128, 255}},
        {.name = "ColourMatrixSwapsRedAndBlue",
         .filters = {ColourMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})},
         .probes = {{50, 50, 0, 0, 255}, {20, 50, 255, 255, 255}}},
        {.name = "ColourMatrixOffsets",
         .filters = {ColourMatrix({1, 0, 0, 0, 0, 0, 1, 0, 0, 128, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0})},
         .probes = {{50, 50, 255, 128, 0}}},
        {.name = "ConvolutionInverts",
         .filters = {convolution},
         .probes = {{50, 50, 0, 255, 255}, {20, 50, 255, 255, 255}}},
        {.name = "FiltersRunInOrder",
         .filters = {Shadow(10, kRight),
                     ColourMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0})},
         .probes = {{35, 50, 0, 255, 0}, {75, 50, 0, 255, 0}, {85, 50, 255, 255, 255}}},
    };
}

class FilteredPixels : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilteredPixels, MatchTheExpectedColours) {
    const FilterCase& c = GetParam();
    SwfBuilder swf(8, 100, 100, 12);
    PlaceObject place;
    place.character = DefineRect(swf, c.x, c.y, c.width, c.height, c.colour);
    // Filters apply in list order: in FiltersRunInOrder the matrix follows the shadow and sets
    // green to 255 and red and blue to 0 on both, so (35, 50) and (75, 50) are green.
    place.filters = c.filters;
    swf.Place(place);
    // One frame; Load already shows it, so no Frames call is needed before Render.
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    // At zoom 5 a shadow distance of 60 becomes 300 view pixels: the rectangle at x 5 to 15 covers
    // 25 to 75 and its shadow 325 to 375.
    RenderedFrame frame = movie.Render(100 * c.zoom, 100 * c.zoom);
    for (const Probe& p : c.probes) {
        Pixel seen = frame.At(p.x, p.y);
        // The message names the probe and prints the seen pixel through operator<<.
        EXPECT_TRUE(Near(seen, p.r, p.g, p.b, p.tolerance)) << "at (" << p.x << ", " << p.y << "): " << seen;
    }
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Filters, FilteredPixels, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Amounts far beyond what a movie means still draw the object, in bounded work: the
// shadow goes far away and the oversized convolution is left out.
TEST(Filters, HugeAmountsAreCapped) {
    SwfBuilder swf(8, 100, 100, 12);
    PlaceObject place;
    place.character = DefineRect(swf, 30, 30, 40, 40, Rgba{255, 0, 0, 255});
    // The shadow lies 30000 stage pixels to the right, so nothing of it reaches (80, 50), ten
    // pixels past the rectangle's edge.
    FilterRecord shadow = Shadow(30000, kRight);
    shadow.blurX = shadow.blurY = 30000;
    shadow.passes = 31;
    FilterRecord convolution;
    convolution.kind = FilterRecord::kConvolution;
    convolution.matrixX = convolution.matrixY = 255;
    // One weight per kernel cell, so the matrix matches matrixX by matrixY.
    convolution.matrix.assign(255 * 255, 1);
    place.filters = {shadow, convolution};
    swf.Place(place);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(100, 100);
    EXPECT_TRUE(Near(frame.At(50, 50), 255, 0, 0));
    EXPECT_TRUE(Near(frame.At(80, 50), 255, 255, 255));
}

}  // namespace
