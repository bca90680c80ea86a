// The frame of a text field: a white background over what is beneath and a black
// border one device pixel wide on the pixels along the field's outline, whatever the
// scale, the bottom-right corner pixel left showing what is beneath; none for a field
// defined without a border. A field on a half pixel snaps up and left, keeping its size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

struct Probe {
    int x, y;
    int r, g, b;
};

// A red stage-wide rectangle under a 30 x 20 field placed at (at, at), drawn `zoom`
// times the size of the 100 x 100 stage.
struct FrameCase {
    std::string name;
    bool border;
    int zoom;
    double at;
    std::vector<Probe> probes;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

constexpr Probe Black(int x, int y) { return {x, y, 0, 0, 0}; }
constexpr Probe White(int x, int y) { return {x, y, 255, 255, 255}; }
constexpr Probe Red(int x, int y) { return {x, y, 255, 0, 0}; }

std::vector<FrameCase> Cases() {
    return {
        {"BorderOnTheOutlinePixels",
         true,
         1,
         10,
         {Black(10, 10), Black(40, 10), Black(10, 30), Black(39, 30), Black(40, 29), Red(40, 30),
          White(11, 11), White(39, 29), Red(9, 20), Red(41, 20), Red(25, 31), Red(25, 9)}},
        {"BorderStaysOnePixelWhenScaled",
         true,
         2,
         10,
         {Black(20, 20), Black(80, 20), Black(20, 60), Black(80, 59), White(21, 21), White(79, 59),
          Red(80, 60), Red(81, 40), Red(40, 61), Red(19, 40)}},
        {"HalfPixelSnapsUpLeft",
         true,
         1,
         10.5,
         {Black(10, 10), Black(40, 10), Black(10, 30), Black(39, 30), White(11, 11), Red(41, 20),
          Red(25, 31)}},
        {"NoFrameWithoutBorder", false, 1, 10, {Red(10, 10), Red(25, 20), Red(40, 30)}},
    };
}

class TextFieldFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TextFieldFrame, DrawsThePixelsOfItsOutline) {
    const FrameCase& c = GetParam();
    SwfBuilder swf(8, 100, 100, 12);
    swf.Place(DefineRect(swf, 0, 0, 100, 100, Rgba{255, 0, 0, 255}), 1);
    swf.Place(swf.DefineEditText("", "", 30, 20, {0, 0, 0, 255}, c.border), 2, Matrix::Translate(c.at, c.at));
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(100 * c.zoom, 100 * c.zoom);
    for (const Probe& p : c.probes) {
        Pixel seen = frame.At(p.x, p.y);
        EXPECT_TRUE(Near(seen, p.r, p.g, p.b, 0)) << "at (" << p.x << ", " << p.y << "): " << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(Render, TextFieldFrame, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace
