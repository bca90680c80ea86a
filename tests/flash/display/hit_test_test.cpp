// Shape hit tests of clips (hitTest with the shape flag): what their children draw,
// limited by clipping layers and by a mask set by script, with morph shapes at their
// ratio and static text by its glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/swf_font.h"
#include "builders/swf_writer.h"
#include "flash/display/movie_clip.h"
#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};

struct Probe {
    double x, y;  // stage pixels
    bool hit;
};

flash::MovieClip* ClipAt(MovieUnderTest& movie, int depth) {
    return dynamic_cast<flash::MovieClip*>(movie.Root().DisplayList().at(depth).get());
}

void ExpectHits(const flash::MovieClip& clip, const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(clip.HitTestPoint(p.x, p.y, true), p.hit) << what << " at (" << p.x << ", " << p.y << ")";
}

// A clip holding a clipping layer (0..20 x 0..50) at depth 1 that clips depth 2, a
// square 0..40 x 0..40 at depth 2 and a square 60..80 x 0..40 at depth 3.
TEST(ShapeHitTest, ClippingLayerLimitsWhatItClipsAndIsNotHitItself) {
    SwfBuilder swf(8, 100, 100, 12);
    uint16_t layer = DefineRect(swf, 0, 0, 20, 50, kRed);
    uint16_t square = DefineRect(swf, 0, 0, 40, 40, kRed);
    uint16_t outside = DefineRect(swf, 60, 0, 20, 40, kRed);
    SpriteBuilder holder = swf.Sprite();
    PlaceObject clipping;
    clipping.depth = 1;
    clipping.character = layer;
    clipping.clipDepth = 2;
    holder.Place(clipping);
    holder.Place(square, 2);
    holder.Place(outside, 3);
    holder.ShowFrame();
    swf.Place(swf.DefineSprite(holder), 1);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    flash::MovieClip* clip = ClipAt(movie, 1);
    ASSERT_NE(clip, nullptr);
    ExpectHits(*clip,
               {{10, 10, true},    // the square, inside the clipping layer
                {30, 10, false},   // the square, outside the clipping layer
                {10, 45, false},   // the clipping layer alone
                {70, 10, true},    // above the clipped depths
                {50, 10, false}},  // nothing
               "clipped");
    EXPECT_TRUE(clip->HitTestPoint(30, 10, false));  // the bounds test keeps all of it
}

// Two squares side by side, overlapping in 40..60: clip 1 at 0..60, clip 2 at 40..100.
TEST(ShapeHitTest, MaskSetByScriptLimitsTheClipAndIsNotHitWhileInUse) {
    SwfBuilder swf(8, 100, 100, 12);
    SpriteBuilder left = swf.Sprite();
    left.Place(DefineRect(swf, 0, 0, 60, 40, kRed), 1);
    left.ShowFrame();
    SpriteBuilder right = swf.Sprite();
    right.Place(DefineRect(swf, 40, 0, 60, 40, kRed), 1);
    right.ShowFrame();
    swf.Place(swf.DefineSprite(left), 1);
    swf.Place(swf.DefineSprite(right), 2);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    flash::MovieClip* masked = ClipAt(movie, 1);
    flash::MovieClip* mask = ClipAt(movie, 2);
    ASSERT_TRUE(masked && mask);
    masked->SetMask(movie.Root().DisplayList().at(2));
    ExpectHits(*masked, {{50, 10, true}, {20, 10, false}}, "masked");
    ExpectHits(*mask, {{50, 10, false}, {80, 10, false}}, "mask");
    EXPECT_TRUE(masked->HitTestPoint(20, 10, false));
    masked->SetMask(nullptr);
    ExpectHits(*masked, {{50, 10, true}, {20, 10, true}}, "unmasked");
    ExpectHits(*mask, {{50, 10, true}, {80, 10, true}}, "former mask");
}

// A morph from a 20 x 20 square at (0, 0) to one at (60, 60).
uint16_t DefineMovingSquare(SwfBuilder& swf) {
    ShapeBuilder start, end;
    start.Rect(0, 0, 20, 20, 1);
    end.Rect(60, 60, 20, 20, 1);
    uint16_t id = swf.ReserveId();
    SwfWriter w;
    w.UI16(id);
    w.Rect(0, 400, 0, 400);
    w.Rect(1200, 1600, 1200, 1600);
    std::size_t offsetAt = w.Size();
    w.UI32(0);
    w.UI8(1);  // one solid fill
    w.UI8(0);
    w.RgbaRecord(kRed);
    w.RgbaRecord(kRed);
    w.UI8(0);  // no lines
    start.WriteGlyph(w, 1);
    w.Align();
    w.PatchUI32(offsetAt, static_cast<uint32_t>(w.Size() - offsetAt - 4));
    end.WriteGlyph(w, 1);
    w.Align();
    swf.Tag(46, w.Data(), true);  // DefineMorphShape
    return id;
}

TEST(ShapeHitTest, MorphShapeIsHitWhereItsRatioPutsIt) {
    struct Case {
        uint16_t ratio;
        std::vector<Probe> probes;
        double width;  // _width of its clip
    } cases[] = {
        {0, {{10, 10, true}, {70, 70, false}, {40, 40, false}}, 20},
        {32768, {{40, 40, true}, {10, 10, false}, {70, 70, false}}, 20},
        {65535, {{70, 70, true}, {10, 10, false}}, 20},
    };
    for (const Case& c : cases) {
        SwfBuilder swf(8, 100, 100, 12);
        uint16_t morph = DefineMovingSquare(swf);
        SpriteBuilder holder = swf.Sprite();
        PlaceObject place;
        place.character = morph;
        place.ratio = c.ratio;
        holder.Place(place);
        holder.ShowFrame();
        swf.Place(swf.DefineSprite(holder), 1);
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        flash::MovieClip* clip = ClipAt(movie, 1);
        ASSERT_NE(clip, nullptr);
        ExpectHits(*clip, c.probes, ("ratio " + std::to_string(c.ratio)).c_str());
        EXPECT_NEAR(clip->GetProperty(flash::avm1::PropertyIndex::Width), c.width, 0.05) << c.ratio;
    }
}

// Static text "II" of 20 pixel high box glyphs 10 pixels wide, 20 pixels apart, on
// the baseline y = 20: the gap between the glyphs is inside the text's bounds.
TEST(ShapeHitTest, StaticTextIsHitByItsGlyphs) {
    SwfBuilder swf(8, 100, 100, 12);
    Font font;
    font.glyphs.push_back(Glyph::Box('I', 512, 1024, 1024));
    uint16_t fontId = swf.DefineFont(font);
    TextRun run;
    run.font = fontId;
    run.height = 20;
    run.y = 20;
    run.text = "II";
    uint16_t text = swf.DefineText({run});
    SpriteBuilder holder = swf.Sprite();
    holder.Place(text, 1);
    holder.ShowFrame();
    swf.Place(swf.DefineSprite(holder), 1);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    flash::MovieClip* clip = ClipAt(movie, 1);
    ASSERT_NE(clip, nullptr);
    ExpectHits(*clip, {{5, 10, true}, {25, 10, true}, {15, 10, false}, {35, 10, false}}, "text");
    EXPECT_TRUE(clip->HitTestPoint(15, 10, false));
}

}  // namespace
