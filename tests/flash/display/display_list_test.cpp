// The root's display list follows the frames: objects placed, moved, replaced and
// removed by depth; going back rebuilds an earlier frame; sprites keep their own.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/flash/movie_under_test.h"

using swfbuild::Matrix;
using swfbuild::PlaceObject;

namespace {

// The two colours the tests render and compare; kRed is also Box's default fill.
constexpr swfbuild::Rgba kRed{255, 0, 0}, kBlue{0, 0, 255};

// Defines a new 10 by 10 pixel rectangle at the origin in the given colour and returns its
// character id, so each call adds another character.
uint16_t Box(swfbuild::SwfBuilder& swf, swfbuild::Rgba colour = kRed) {
    return DefineRect(swf, 0, 0, 10, 10, colour);
}

}  // namespace

TEST(DisplayList, PlaceMoveAndRemoveFollowTheFrames) {
    // A version 8 movie with a 100 by 100 stage; its three frames place the box at depth 1, move
    // it, then remove it.
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t box = Box(swf);
    swf.Place(box, 1, Matrix::Translate(10, 10));
    swf.ShowFrame();
    swf.Move(1, Matrix::Translate(20, 30));
    swf.ShowFrame();
    swf.Remove(1);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));

    // Loading already applies the first frame. Translate(10, 10) is kept in twips, 20 to the
    // pixel, so tx reads 200.
    ASSERT_TRUE(t.At(1));
    EXPECT_EQ(t.At(1)->matrix.tx, 200);
    const flash::DisplayObject* placed = t.At(1);
    // One frame on runs the move: Translate(20, 30) gives tx 400 and ty 600.
    t.Frames(1);
    ASSERT_EQ(t.At(1), placed);  // moved, not replaced
    EXPECT_EQ(t.At(1)->matrix.tx, 400);
    EXPECT_EQ(t.At(1)->matrix.ty, 600);
    // The third frame's remove leaves depth 1 empty, so At returns null.
    t.Frames(1);
    EXPECT_FALSE(t.At(1));
}

namespace {

// Frame 1 shows a red square on the left (depth 1); frame 2 adds a blue one on the
// right (depth 2) and moves the red one; frame 3 removes the red one and stops. The
// movie is played to its end, then taken back to frame 1 and forward to frame 2.
struct GoingBackCase {
    std::string name;
    // back must bring the movie to frame 1 and forward to frame 2; each case reaches them by a
    // different call.
    std::function<void(MovieUnderTest&)> back, forward;
};

// gtest prints a parameter through this; it shows only the name, since the two functions have no
// readable form.
void PrintTo(const GoingBackCase& c, std::ostream* out) { *out << c.name; }

class GoingBack : public ::testing::TestWithParam<GoingBackCase> {};

TEST_P(GoingBack, RebuildsTheEarlierFrame) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = DefineRect(swf, 0, 0, 40, 40, kRed);
    uint16_t blue = DefineRect(swf, 0, 0, 40, 40, kBlue);
    // Red covers 5..45 pixels across and 30..70 down, blue 55..95 across, so the sample points
    // (25, 50) and (75, 50) each fall in one square.
    swf.Place(red, 1, Matrix::Translate(5, 30));
    swf.ShowFrame();
    swf.Place(blue, 2, Matrix::Translate(55, 30));
    swf.Move(1, Matrix::Translate(1, 30));
    swf.ShowFrame();
    swf.Remove(1);
    // The stop holds the movie on frame 3, so it does not loop back to frame 1 before the test
    // goes back itself.
    swf.DoAction(StopAction());
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    // Two frames from frame 1 reach frame 3: only blue at depth 2 is left, and (25, 50) shows the
    // white background.
    t.Frames(2);
    ASSERT_FALSE(t.At(1));
    ASSERT_TRUE(t.At(2));
    RenderedFrame last = t.Render(100, 100);
    EXPECT_TRUE(Near(last.At(25, 50), 255, 255, 255)) << last.At(25, 50);
    EXPECT_TRUE(Near(last.At(75, 50), 0, 0, 255)) << last.At(75, 50);

    GetParam().back(t);
    // FrameNum counts from 0 while GotoFrame counts from 1, so frame 1 reads 0 here.
    EXPECT_EQ(t.Player().FrameNum(), 0);
    ASSERT_TRUE(t.At(1));
    EXPECT_EQ(t.At(1)->CharacterDef()->Id(), red);
    // Red is back at its frame 1 place, Translate(5, 30), giving tx 100. Depth 2 is empty because
    // blue is only placed on frame 2.
    EXPECT_EQ(t.At(1)->matrix.tx, 100);
    EXPECT_FALSE(t.At(2));
    RenderedFrame first = t.Render(100, 100);
    EXPECT_TRUE(Near(first.At(25, 50), 255, 0, 0)) << first.At(25, 50);
    EXPECT_TRUE(Near(first.At(75, 50), 255, 255, 255)) << first.At(75, 50);

    GetParam().forward(t);  // the move applies to the object placed on frame 1
    ASSERT_TRUE(t.At(1));
    // Translate(1, 30) from frame 2 gives tx 20, and blue is placed at depth 2 again.
    EXPECT_EQ(t.At(1)->matrix.tx, 20);
    EXPECT_TRUE(t.At(2));
}

// The last argument names each instance after GoingBackCase::name; gtest accepts such names only
// when they hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DisplayList, GoingBack,
                         ::testing::Values(GoingBackCase{"ByTheHostsRewindAndForward",
                                                         [](MovieUnderTest& t) { t.Player().Rewind(); },
                                                         [](MovieUnderTest& t) { t.Player().Forward(); }},
                                           GoingBackCase{
                                               "ByTheRootsGotoFrame",
                                               [](MovieUnderTest& t) { t.Root().GotoFrame(1, false); },
                                               [](MovieUnderTest& t) { t.Root().GotoFrame(2, false); }}),
                         [](const ::testing::TestParamInfo<GoingBackCase>& info) { return info.param.name; });

}  // namespace

// Two frames and no stop, so the root loops. The box placed on frame 1 is never removed, and
// coming back to frame 1 must not place it a second time.
TEST(DisplayList, LoopingKeepsObjectsPlacedOnTheFirstFrame) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swf.Place(Box(swf), 1);
    swf.ShowFrame();
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    const flash::DisplayObject* first = t.At(1);
    t.Frames(1);
    EXPECT_EQ(t.Player().FrameNum(), 1);
    t.Frames(1);
    EXPECT_EQ(t.Player().FrameNum(), 0);  // started over
    // The same pointer shows the loop kept the object at depth 1 rather than making a new one.
    EXPECT_EQ(t.At(1), first);
}

TEST(DisplayList, ReplacedDepthGetsAFreshObject) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    swf.Place(red, 1);
    swf.ShowFrame();
    // Remove and place at the same depth in one frame with the same character: depth 1 must end up
    // with a new object, not the old one moved to x 3.
    swf.Remove(1);
    swf.Place(red, 1, Matrix::Translate(3, 0));
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    auto first = t.Root().DisplayList().at(1);  // held, so its address cannot be reused
    t.Frames(1);
    ASSERT_TRUE(t.At(1));
    EXPECT_NE(t.At(1), first.get());
    // The dropped object is marked removed, and the new one has tx 60, which is 3 pixels.
    EXPECT_TRUE(first->removed);
    EXPECT_EQ(t.At(1)->matrix.tx, 60);
}

namespace {

// What a depth holds, built from a red or blue box: the box itself, a sprite holding
// it, or a button showing it.
enum class Holder { Shape, Sprite, Button };

// One row of the swap table; swapped is true only for ShapeToShape.
struct SwapCase {
    std::string name;
    Holder from, to;
    bool swapped;  // the second character replaces the first
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

// Returns the id of what the depth should hold: the box itself, a one-frame sprite with the box at
// depth 1, or a button with one record showing the box. Each call defines a new box.
uint16_t Hold(swfbuild::SwfBuilder& swf, Holder holder, swfbuild::Rgba colour) {
    uint16_t box = Box(swf, colour);
    if (holder == Holder::Sprite) {
        auto sprite = swf.Sprite();
        sprite.Place(box, 1);
        sprite.ShowFrame();
        return swf.DefineSprite(sprite);
    }
    if (holder == Holder::Button) {
        swfbuild::ButtonRecord record;
        record.character = box;
        return swf.DefineButton({record});
    }
    return box;
}

class MoveWithCharacter : public ::testing::TestWithParam<SwapCase> {};

}  // namespace

// A move that names another character swaps shapes; a clip or button stays what it
// is and only takes the move's other fields.
TEST_P(MoveWithCharacter, SwapsOnlyBetweenShapes) {
    const SwapCase& c = GetParam();
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t first = Hold(swf, c.from, kRed);
    uint16_t second = Hold(swf, c.to, kBlue);
    swf.Place(first, 1);
    swf.ShowFrame();
    // A move that also names a character: on the second frame, depth 1 is changed in place with
    // second and a new matrix.
    PlaceObject move;
    move.depth = 1;
    move.move = true;
    move.character = second;
    move.matrix = Matrix::Translate(20, 0);
    swf.Place(move);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    t.Frames(1);
    ASSERT_TRUE(t.At(1));
    // Only ShapeToShape changes the character id, yet every case takes the matrix: 20 pixels, so
    // tx is 400.
    EXPECT_EQ(t.At(1)->CharacterDef()->Id(), c.swapped ? second : first);
    EXPECT_EQ(t.At(1)->matrix.tx, 400);
    swfbuild::Rgba seen = c.swapped ? kBlue : kRed;
    // The moved box spans 20..30 across and 0..10 down, so (25, 5) lies inside it. That point
    // shows blue only when the shape was swapped.
    EXPECT_TRUE(Near(t.Render(100, 100).At(25, 5), seen.r, seen.g, seen.b));
}

INSTANTIATE_TEST_SUITE_P(DisplayList, MoveWithCharacter,
                         ::testing::Values(SwapCase{"ShapeToShape", Holder::Shape, Holder::Shape, true},
                                           SwapCase{"ShapeToSprite", Holder::Shape, Holder::Sprite, false},
                                           SwapCase{"SpriteToShape", Holder::Sprite, Holder::Shape, false},
                                           SwapCase{"SpriteToSprite", Holder::Sprite, Holder::Sprite, false},
                                           SwapCase{"ButtonToShape", Holder::Button, Holder::Shape, false},
                                           SwapCase{"ShapeToButton", Holder::Shape, Holder::Button, false}),
                         [](const ::testing::TestParamInfo<SwapCase>& info) { return info.param.name; });

TEST(DisplayList, SpritesPlayTheirOwnTimeline) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    // The sprite has three frames: the box at depth 1 with no matrix, then moved to x 7, then a
    // frame that changes nothing. The root has a single frame.
    auto sprite = swf.Sprite();
    sprite.Place(red, 1);
    sprite.ShowFrame();
    sprite.Move(1, Matrix::Translate(7, 0));
    sprite.ShowFrame();
    sprite.ShowFrame();
    PlaceObject place;
    place.depth = 1;
    place.character = swf.DefineSprite(sprite);
    place.name = "clip";
    swf.Place(place);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    // The sprite instance is a MovieClip; a null result means depth 1 holds another kind of
    // object.
    auto* clip = dynamic_cast<const flash::MovieClip*>(t.At(1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "clip");
    // Both paths come from the placed name under the root: the dot form starts at _level0 and the
    // slash form at the root.
    EXPECT_EQ(clip->DotPath(), "_level0.clip");
    EXPECT_EQ(clip->TargetPath(), "/clip");
    EXPECT_EQ(clip->FrameIndex(), 0);
    t.Frames(1);
    EXPECT_EQ(clip->FrameIndex(), 1);
    EXPECT_EQ(clip->ChildAt(1)->matrix.tx, 140);
    // Two more frames run frame 3 and then wrap to frame 1. That rebuilds the box with no matrix,
    // so tx goes from 140 (7 pixels) back to 0.
    t.Frames(2);
    EXPECT_EQ(clip->FrameIndex(), 0);  // sprites loop
    EXPECT_EQ(clip->ChildAt(1)->matrix.tx, 0);
}

TEST(DisplayList, ClipDepthAndNamesComeFromPlaceObject) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    PlaceObject mask;
    mask.depth = 1;
    mask.character = Box(swf);
    mask.clipDepth = 3;
    swf.Place(mask);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    ASSERT_TRUE(t.At(1));
    // clipDepth passes unchanged from the PlaceObject to the instance at depth 1.
    EXPECT_EQ(t.At(1)->clipDepth, 3);
}

// A shape has no script object: its instance name reads as the clip that holds it.
TEST(DisplayList, NamedShapesStandForTheirClip) {
    using Op = ActionAssembler::Op;
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    PlaceObject shape;
    shape.depth = 1;
    shape.character = Box(swf);
    shape.name = "shape";
    auto sprite = swf.Sprite();
    sprite.Place(shape);
    sprite.ShowFrame();
    PlaceObject clip;
    clip.depth = 1;
    clip.character = swf.DefineSprite(sprite);
    clip.name = "clip";
    swf.Place(clip);
    // The same PlaceObject, now at depth 2, also puts a shape named "shape" straight on the root.
    shape.depth = 2;
    swf.Place(shape);
    ActionAssembler a;
    // Each path is pushed, read with GetVariable and traced, in this order, and Traces lists them
    // in the same order.
    for (const char* path : {"shape", "clip.shape", "clip/shape", "clip.shape._parent"}) {
        a.Push({path}).Action(Op::GetVariable).Action(Op::Trace);
    }
    swf.DoAction(a.End().Bytes());
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    // The root's shape reads as _level0 and the clip's shape as _level0.clip, by dot or slash
    // path. The _parent of that clip's shape is the clip's parent, _level0.
    EXPECT_EQ(t.Traces(), (std::vector<std::string>{"_level0", "_level0.clip", "_level0.clip", "_level0"}));
}

// A clip shown by a button lies under the button in paths; from version 6 the button
// is its _parent and finds it by name, before that its _parent is the button's.
TEST(DisplayList, ClipsInAButtonLieUnderTheButton) {
    using Op = ActionAssembler::Op;
    struct ButtonCase {
        int version;
        std::vector<std::string> traces;
    };
    // In both versions the sprite inside the button is named instance1. Only in version 6 is the
    // button its _parent, so only there does _parent[this._name] find the sprite again.
    const std::vector<ButtonCase> cases{
        {5, {"_level0.btn.instance1", "_level0", "undefined"}},
        {6, {"_level0.btn.instance1", "_level0.btn", "_level0.btn.instance1"}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.version);
        swfbuild::SwfBuilder swf(c.version, 100, 100, 12);
        ActionAssembler script;
        script.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
        script.Push({"_parent"}).Action(Op::GetVariable).Action(Op::Trace);
        // _parent[this._name]
        script.Push({"_parent"}).Action(Op::GetVariable);
        // The name is pushed above _parent's value, so the GetMember on the next line takes
        // _parent as the object and this._name as the member.
        script.Push({"this"}).Action(Op::GetVariable).Push({"_name"}).Action(Op::GetMember);
        script.Action(Op::GetMember).Action(Op::Trace);
        auto sprite = swf.Sprite();
        sprite.Place(Box(swf), 1);
        // The script runs on the sprite's single frame, where this is the clip the button shows.
        sprite.DoAction(script.End().Bytes());
        sprite.ShowFrame();
        swfbuild::ButtonRecord record;
        record.character = swf.DefineSprite(sprite);
        PlaceObject button;
        button.depth = 1;
        button.character = swf.DefineButton({record});
        button.name = "btn";
        swf.Place(button);
        swf.ShowFrame();
        MovieUnderTest t;
        ASSERT_TRUE(t.Load(swf));
        EXPECT_EQ(t.Traces(), c.traces);
    }
}

// The clips a button shows play their own frames.
TEST(DisplayList, ClipsInAButtonPlay) {
    using Op = ActionAssembler::Op;
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    sprite.Place(Box(swf), 1);
    ActionAssembler first, second;
    sprite.DoAction(first.Trace("inner frame 1").End().Bytes());
    sprite.ShowFrame();
    // Stop on the second frame holds the inner clip there, so each frame's trace appears once
    // while the root advances three frames.
    sprite.DoAction(second.Trace("inner frame 2").Action(Op::Stop).End().Bytes());
    sprite.ShowFrame();
    swfbuild::ButtonRecord record;
    record.character = swf.DefineSprite(sprite);
    swf.Place(swf.DefineButton({record}), 1);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    t.Frames(3);
    EXPECT_EQ(t.Traces(), (std::vector<std::string>{"inner frame 1", "inner frame 2"}));
}
