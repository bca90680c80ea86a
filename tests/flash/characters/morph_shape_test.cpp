// Morph shapes drawn at a placement's ratio: the outline and the fill colour move from
// the start shape to the end shape, and damaged tags draw nothing rather than fail the
// movie.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

constexpr uint16_t kDefineMorphShape = 46;
constexpr uint16_t kDefineMorphShape2 = 84;

// A morph from a red 20 x 20 square at (0, 0) to a blue one at (60, 60), of tag
// `version` (1 or 2); `cut` drops that many bytes from the end of the tag.
uint16_t DefineMovingSquare(SwfBuilder& swf, int version, std::size_t cut = 0) {
    ShapeBuilder start, end;
    start.Rect(0, 0, 20, 20, 1);
    end.Rect(60, 60, 20, 20, 1);
    uint16_t id = swf.ReserveId();
    SwfWriter w;
    w.UI16(id);
    w.Rect(0, 400, 0, 400);
    w.Rect(1200, 1600, 1200, 1600);
    if (version == 2) {
        w.Rect(0, 400, 0, 400);
        w.Rect(1200, 1600, 1200, 1600);
        w.UI8(0);
    }
    std::size_t offsetAt = w.Size();
    w.UI32(0);
    w.UI8(1);  // one fill: solid, red to blue
    w.UI8(0);
    w.RgbaRecord({255, 0, 0, 255});
    w.RgbaRecord({0, 0, 255, 255});
    w.UI8(0);  // no lines
    start.WriteGlyph(w, 1);
    w.Align();
    w.PatchUI32(offsetAt, static_cast<uint32_t>(w.Size() - offsetAt - 4));
    end.WriteGlyph(w, 1);
    w.Align();
    std::string body = w.Data();
    body.resize(body.size() - std::min(cut, body.size()));
    swf.Tag(version == 2 ? kDefineMorphShape2 : kDefineMorphShape, body, true);
    return id;
}

struct MorphCase {
    std::string name;
    int version;
    uint16_t ratio;
    int insideX, insideY;  // inside the square at this ratio
    Rgba colour;
    int outsideX, outsideY;  // where the square is not
};

void PrintTo(const MorphCase& c, std::ostream* out) { *out << c.name; }

class MorphRatio : public ::testing::TestWithParam<MorphCase> {};

}  // namespace

TEST_P(MorphRatio, PlacesAndColoursTheShapeBetweenItsEnds) {
    const MorphCase& c = GetParam();
    SwfBuilder swf(8, 100, 100, 12);
    PlaceObject place;
    place.character = DefineMovingSquare(swf, c.version);
    place.ratio = c.ratio;
    swf.Place(place);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(100, 100);
    EXPECT_TRUE(Near(frame.At(c.insideX, c.insideY), c.colour.r, c.colour.g, c.colour.b, 4))
        << frame.At(c.insideX, c.insideY);
    EXPECT_TRUE(Near(frame.At(c.outsideX, c.outsideY), 255, 255, 255)) << frame.At(c.outsideX, c.outsideY);
}

INSTANTIATE_TEST_SUITE_P(Morph, MorphRatio,
                         ::testing::Values(MorphCase{"Start", 1, 0, 10, 10, {255, 0, 0}, 40, 40},
                                           MorphCase{"Half", 1, 32768, 40, 40, {127, 0, 128}, 10, 10},
                                           MorphCase{"End", 1, 65535, 70, 70, {0, 0, 255}, 40, 40},
                                           MorphCase{
                                               "Version2Half", 2, 32768, 40, 40, {127, 0, 128}, 70, 70}),
                         [](const ::testing::TestParamInfo<MorphCase>& info) { return info.param.name; });

TEST(Morph, CutShortTagsDrawNothingAndTheMovieGoesOn) {
    for (std::size_t cut : {1u, 8u, 30u, 60u}) {
        SwfBuilder swf(8, 100, 100, 12);
        PlaceObject place;
        place.character = DefineMovingSquare(swf, 1, cut);
        swf.Place(place);
        swf.Place(DefineRect(swf, 80, 80, 20, 20, {0, 128, 0}), 2);
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf)) << cut;
        RenderedFrame frame = movie.Render(100, 100);
        EXPECT_TRUE(Near(frame.At(90, 90), 0, 128, 0)) << cut;
    }
}
