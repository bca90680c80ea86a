// A frame drawn over the last one (only the changed pixels drawn again) equals the
// same frame drawn afresh, whatever changed between them: shapes moved, added,
// removed, recoloured, hidden, reordered, masks and masked content moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "flash/movie_player.h"
#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// The view matches the stage, so each stage pixel is one buffer pixel.
constexpr int kWidth = 200, kHeight = 150;
// Drawn within a clip, an antialiased edge's coverage may come out a few levels away
// from the same edge drawn on the whole surface (the rasteriser starts at the clip's
// first row); anything left behind or missing differs by far more.
constexpr int kEdgeNoise = 8;

struct Shapes {
    // Character ids returned by DefineShape.
    uint16_t square, bar, ring, outlined;
};

// A few shapes of different fills and strokes, the outlined one with wide miter joins.
Shapes DefineShapes(SwfBuilder& swf) {
    Shapes s{};
    ShapeBuilder square;
    square.Rect(0, 0, 30, 30, square.AddFill(FillStyle::Solid({200, 40, 40, 255})));
    s.square = swf.DefineShape(square);
    ShapeBuilder bar;
    Gradient g;
    // Opaque blue to half-transparent green across the bar's 120 pixels, so both the gradient and
    // partial alpha show in the comparison.
    g.stops = {{0, {0, 0, 255, 255}}, {255, {0, 255, 0, 128}}};
    g.matrix = Gradient::Horizontal(0, 120);
    bar.Rect(0, 0, 120, 20, bar.AddFill(FillStyle::Linear(g)));
    s.bar = swf.DefineShape(bar);
    ShapeBuilder ring;
    // A translucent fill with a 3 pixel black stroke, so the outline reaches past the ellipse.
    ring.Ellipse(0, 0, 25, 18, ring.AddFill(FillStyle::Solid({20, 20, 200, 180})),
                 ring.AddLine({3, {0, 0, 0, 255}}));
    s.ring = swf.DefineShape(ring);
    ShapeBuilder outlined;
    LineStyle wide{8, {10, 120, 10, 255}};
    wide.joinStyle = 2;
    wide.miterLimit = 4;
    // An open path turning sharply at (40, 4), stroked with the wide miter style; joinStyle 2 is a
    // miter join in SWF's LineStyle2, which only DefineShape4 (version 4 below) carries.
    outlined.MoveTo(0, 0).LineTo(40, 4).LineTo(0, 8);
    outlined.Rect(0, 0, 1, 1, 0, outlined.AddLine(wide));
    s.outlined = swf.DefineShape(outlined, 4);
    return s;
}

// Puts the backdrop every case draws over: overlapping shapes at depths 1-3.
void Backdrop(SwfBuilder& swf, const Shapes& s) {
    // Cases remove or cover these depths: ShapesAddedAndRemoved removes depth 2 and
    // MaskMovesOverStillContent replaces depth 1.
    swf.Place(s.bar, 1, Matrix::Translate(20, 40));
    swf.Place(s.ring, 2, Matrix::Translate(70, 60));
    swf.Place(s.square, 3, Matrix::Translate(120, 90));
}

ActionBytes Script(const std::function<void(ActionAssembler&)>& write) {
    ActionAssembler a;
    write(a);
    // Ends the action list before its bytes are taken.
    a.End();
    return a.Bytes();
}

struct ChangeCase {
    std::string name;
    // Runs after Backdrop has placed depths 1-3 but before any ShowFrame, so its first ShowFrame
    // closes frame 1 with the backdrop in it.
    std::function<void(SwfBuilder&, const Shapes&)> build;  // frames after the first backdrop
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

std::vector<ChangeCase> Cases() {
    auto sprite = [](SwfBuilder& swf, uint16_t shape) {
        SpriteBuilder inner = swf.Sprite();
        inner.Place(shape, 1);
        inner.ShowFrame();
        // A one-frame sprite holding `shape` at depth 1, giving the script clip objects to act on.
        return swf.DefineSprite(inner);
    };
    return {
        {"ShapeMovesAndTurns",
         [](SwfBuilder& swf, const Shapes& s) {
             swf.Place(s.ring, 10, Matrix::Translate(10, 10));
             swf.ShowFrame();
             for (int f = 1; f < 6; ++f) {
                 // Changes the transform every frame, turning and moving the ring at once.
                 swf.Move(10, Matrix::Rotate(0.4 * f, 10 + 25 * f, 10 + 15 * f));
                 swf.ShowFrame();
             }
         }},
        {"ShapesAddedAndRemoved",
         [](SwfBuilder& swf, const Shapes& s) {
             // The first frame shows the backdrop alone, then depth 2 is removed, two shapes are
             // added and depth 7 is removed again.
             swf.ShowFrame();
             swf.Remove(2);
             swf.ShowFrame();
             swf.Place(s.outlined, 2, Matrix::Translate(100, 30));
             swf.Place(s.square, 7, Matrix::Translate(5, 100));
             swf.ShowFrame();
             swf.Remove(7);
             swf.ShowFrame();
         }},
        {"ColourTransformChanges",
         [](SwfBuilder& swf, const Shapes&) {
             swf.ShowFrame();
             // The ring goes half transparent, invisible and fully opaque in turn, each on its own
             // frame.
             for (double alpha : {0.5, 0.0, 1.0}) {
                 PlaceObject move;
                 move.depth = 2;
                 move.move = true;
                 move.cxform = ColorTransform{1, 0.5, 1, alpha, 0, 40, 0, 0};
                 swf.Place(move);
                 swf.ShowFrame();
             }
         }},
        {"WideMiterStrokeMovesAndScales",
         [](SwfBuilder& swf, const Shapes& s) {
             swf.Place(s.outlined, 10, Matrix::Translate(30, 20));
             swf.ShowFrame();
             for (int f = 1; f < 4; ++f) {
                 // Shrinks the stroke by a different factor on each axis every frame, so the area
                 // the miter points covered last frame must be redrawn.
                 swf.Move(10, Matrix::Scale(1.0 / f, 2.0 / f, 30 + 20 * f, 20 + 10 * f));
                 swf.ShowFrame();
             }
         }},
        {"MaskMovesOverStillContent",
         [](SwfBuilder& swf, const Shapes& s) {
             swf.Remove(1);
             PlaceObject mask;
             mask.depth = 1;
             mask.character = s.ring;
             // clipDepth 2 makes the ring at depth 1 a mask over depth 2, the backdrop's ring, so
             // only the masked shape's visible part changes as the mask moves.
             mask.clipDepth = 2;
             mask.matrix = Matrix::Translate(40, 40);
             swf.Place(mask);
             swf.ShowFrame();
             for (int f = 1; f < 4; ++f) {
                 // Moves the mask 30 right and 10 down each frame from (40, 40).
                 swf.Move(1, Matrix::Translate(40 + 30 * f, 40 + 10 * f));
                 swf.ShowFrame();
             }
         }},
        {"MaskedContentMovesUnderStillMask",
         [](SwfBuilder& swf, const Shapes& s) {
             PlaceObject mask;
             mask.depth = 5;
             mask.character = s.bar;
             // The bar, stretched three times taller, masks depth 6; the square moves 35 pixels
             // right per frame under it, from x 0 to 140.
             mask.clipDepth = 6;
             mask.matrix = Matrix::Scale(1, 3, 30, 30);
             swf.Place(mask);
             swf.Place(s.square, 6, Matrix::Translate(0, 40));
             swf.ShowFrame();
             for (int f = 1; f < 5; ++f) {
                 swf.Move(6, Matrix::Translate(35 * f, 40));
                 swf.ShowFrame();
             }
         }},
        {"ClipsSwapDepthsAndHide",
         [sprite](SwfBuilder& swf, const Shapes& s) {
             uint16_t a = sprite(swf, s.square), b = sprite(swf, s.ring);
             PlaceObject place;
             place.depth = 10;
             place.character = a;
             place.name = "a";
             place.matrix = Matrix::Translate(60, 40);
             swf.Place(place);
             place.depth = 11;
             place.character = b;
             place.name = "b";
             place.matrix = Matrix::Translate(80, 55);
             swf.Place(place);
             swf.ShowFrame();
             swf.DoAction(Script([](ActionAssembler& a) {
                 a.Push({"b"}).Action(Op::GetVariable);
                 // Calls a.swapDepths(b): CallMethod pops the method name, the object, the
                 // argument count 1 and then b; Pop drops the return value.
                 a.Push({1, "a"}).Action(Op::GetVariable).Push({"swapDepths"}).Action(Op::CallMethod);
                 a.Action(Op::Pop);
             }));
             swf.ShowFrame();
             swf.DoAction(Script([](ActionAssembler& a) {
                 // SetMember pops the value false, the name _visible and the object b, hiding b.
                 a.Push({"b"}).Action(Op::GetVariable).Push({"_visible", false}).Action(Op::SetMember);
             }));
             swf.ShowFrame();
             // Moves depth 10 again after the swap and the hide.
             swf.Move(10, Matrix::Translate(90, 70));
             swf.ShowFrame();
         }},
    };
}

class FrameChangesTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(FrameChangesTest, DrawnOverTheLastFrameEqualsDrawnAfresh) {
    SwfBuilder swf(8, kWidth, kHeight, 12);
    swf.SetBackgroundColor({250, 250, 240});
    Shapes shapes = DefineShapes(swf);
    Backdrop(swf, shapes);
    GetParam().build(swf, shapes);
    std::string bytes = swf.Bytes();

    // Two players in step: one draws every frame over its last, one afresh.
    flash::MoviePlayer over, fresh;
    ASSERT_TRUE(over.LoadMovieBytes(bytes));
    ASSERT_TRUE(fresh.LoadMovieBytes(bytes));
    // Starts zeroed and is never cleared, so `over` draws each frame on top of its previous one.
    std::vector<uint32_t> kept(kWidth * kHeight);
    flash::RenderTarget keptTarget{reinterpret_cast<uint8_t*>(kept.data()), kWidth, kHeight, kWidth * 4};
    // Promises the buffer still holds the last frame, letting the player redraw only what changed.
    keptTarget.keepsLastFrame = true;
    int frames = over.FrameCount();
    for (int frame = 0; frame < frames; ++frame) {
        // Frame 0 is the first frame, already shown by loading; later frames advance both players
        // once.
        if (frame > 0) {
            over.AdvanceFrame();
            fresh.AdvanceFrame();
        }
        over.Render(keptTarget);
        // Filled with a fixed pattern every frame, so any pixel the full draw failed to cover
        // stands out against the kept buffer.
        std::vector<uint32_t> drawn(kWidth * kHeight, 0xdeadbeef);
        fresh.Render({reinterpret_cast<uint8_t*>(drawn.data()), kWidth, kHeight, kWidth * 4});
        int worst = 0, worstX = -1, worstY = -1;
        for (int i = 0; i < kWidth * kHeight; ++i)
            for (int shift : {0, 8, 16, 24}) {
                // For example, kept 0xFF102030 and drawn 0xFF10202A differ by 6 in the low byte,
                // inside kEdgeNoise.
                int d = std::abs(int((kept[i] >> shift) & 0xff) - int((drawn[i] >> shift) & 0xff));
                if (d > worst) {
                    worst = d;
                    worstX = i % kWidth;
                    worstY = i / kWidth;
                }
            }
        EXPECT_LE(worst, kEdgeNoise) << "frame " << frame << ", at " << worstX << "," << worstY;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FrameChangesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// A frame in which nothing changed draws nothing: pixels scribbled over by someone
// else stay as they are (which is why a host must not promise a kept frame then).
TEST(FrameChanges, AStillFrameDrawsNothing) {
    SwfBuilder swf(8, kWidth, kHeight, 12);
    Shapes shapes = DefineShapes(swf);
    Backdrop(swf, shapes);
    swf.ShowFrame();
    swf.ShowFrame();
    flash::MoviePlayer player;
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    std::vector<uint32_t> pixels(kWidth * kHeight);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4};
    target.keepsLastFrame = true;
    player.Render(target);
    // Kept to compare with the full redraw at the end.
    std::vector<uint32_t> first = pixels;
    // Scribbles on one pixel behind the player's back.
    pixels[0] = 0x12345678;
    // The second frame is the same as the first, so nothing has changed.
    player.AdvanceFrame();
    player.Render(target);
    EXPECT_EQ(pixels[0], 0x12345678u);
    target.keepsLastFrame = false;  // without the promise the whole frame is drawn
    // Redraws everything, overwriting the scribble, so the buffer equals the first frame again.
    player.Render(target);
    EXPECT_EQ(pixels, first);
}

}  // namespace
