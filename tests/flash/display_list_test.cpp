/*
 * Builds small movies in memory with the swf builder, plays them in a MovieEngine, and checks the
 * display list, frame scripts and engine limits tick by tick. EngineUnderTest owns the movie bytes
 * and the engine together and routes trace and fscommand output into vectors. It starts playback
 * in its constructor, so the first frame and its scripts have already run when a test body begins.
 * Every later frame needs an explicit AdvanceFrame or GotoFrame call.
 */
#include <gtest/gtest.h>

#include <limits>

#include "flash/display/movie_clip.h"
#include "flash/limits.h"
#include "flash/movie_engine.h"
#include "tests/flash/engine_test_support.h"

using swfbuild::Matrix;
using swfbuild::PlaceObject;

namespace {

// Views the string's own storage without copying, so the string has to outlive the span;
// EngineUnderTest passes a view of its member copy.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// An engine playing builder bytes, with its trace lines collected.
struct EngineUnderTest {
    // bytes is declared first, so it is filled before the body reads it. The callbacks capture
    // this, and the engine is only made in the body, after traces and commands exist, because
    // Start can already trace.
    explicit EngineUnderTest(const std::string& bytes, const std::string& query = {}) : bytes(bytes) {
        callbacks.trace = [this](const std::string& line) { traces.push_back(line); };
        callbacks.fsCommand = [this](const std::string& c, const std::string& a) { commands.emplace_back(c, a); };
        // A clock fixed at zero keeps any time-dependent script output the same from run to run.
        callbacks.timer = [] { return uint32_t(0); };
        engine = std::make_unique<flash::MovieEngine>(callbacks);
        // Start runs the first frame and its scripts; the query's variables are already set by
        // then (see QueryVariablesAreSetBeforeTheFirstFrame).
        engine->Start(flash::MovieDefinition::FromSwf(Bytes(bytes)), query);
    }
    flash::MovieClip& Root() { return engine->Root(); }
    // Null when nothing sits at that depth of the root timeline.
    const flash::DisplayObject* At(int depth) { return Root().ChildAt(depth); }

    std::string bytes;
    flash::MovieCallbacks callbacks;
    std::unique_ptr<flash::MovieEngine> engine;
    std::vector<std::string> traces;
    std::vector<std::pair<std::string, std::string>> commands;
};

// A 10 x 10 rectangle in one solid fill; returns the character id the builder assigned.
uint16_t Box(swfbuild::SwfBuilder& swf, swfbuild::Rgba colour = {255, 0, 0}) {
    swfbuild::ShapeBuilder box;
    box.Rect(0, 0, 10, 10, box.AddFill(swfbuild::FillStyle::Solid(colour)));
    return swf.DefineShape(box);
}

}  // namespace

// Matrices read back at twenty times the builder's units: Translate(10, 10) gives tx 200, and
// Translate(20, 30) gives 400 and 600.
TEST(DisplayList, PlaceMoveAndRemoveFollowTheFrames) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t box = Box(swf);
    swf.Place(box, 1, Matrix::Translate(10, 10));
    swf.ShowFrame();
    swf.Move(1, Matrix::Translate(20, 30));
    swf.ShowFrame();
    swf.Remove(1);
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());

    ASSERT_TRUE(t.At(1));
    EXPECT_EQ(t.At(1)->matrix.tx, 200);
    const flash::DisplayObject* placed = t.At(1);
    t.engine->AdvanceFrame();
    ASSERT_EQ(t.At(1), placed);  // moved, not replaced
    EXPECT_EQ(t.At(1)->matrix.tx, 400);
    EXPECT_EQ(t.At(1)->matrix.ty, 600);
    t.engine->AdvanceFrame();
    // The third frame's Remove leaves depth 1 empty.
    EXPECT_FALSE(t.At(1));
}

TEST(DisplayList, GotoBackwardsRebuildsTheEarlierFrame) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf), blue = Box(swf, {0, 0, 255});
    swf.Place(red, 1, Matrix::Translate(1, 1));
    swf.ShowFrame();
    swf.Place(blue, 2);
    swf.Move(1, Matrix::Translate(5, 5));
    swf.ShowFrame();
    swf.Remove(1);
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    t.engine->AdvanceFrame();
    t.engine->AdvanceFrame();
    ASSERT_FALSE(t.At(1));
    ASSERT_TRUE(t.At(2));

    // GotoFrame takes a one-based number while FrameNum is zero-based, so GotoFrame(1) lands on
    // FrameNum 0. Going back rebuilds that frame: red returns at its first matrix, tx 20 (1 x 20),
    // and blue, placed on frame 2, is gone.
    t.Root().GotoFrame(1, false);
    ASSERT_TRUE(t.At(1));
    EXPECT_EQ(t.At(1)->CharacterDef()->Id(), red);
    EXPECT_EQ(t.At(1)->matrix.tx, 20);
    EXPECT_FALSE(t.At(2));
    EXPECT_EQ(t.engine->FrameNum(), 0);

    t.Root().GotoFrame(2, false);  // forwards again: the move applies to the same object
    const flash::DisplayObject* red1 = t.At(1);
    ASSERT_TRUE(red1);
    // Frame 2's Move(5, 5) gives 5 x 20 = 100.
    EXPECT_EQ(red1->matrix.tx, 100);
    ASSERT_TRUE(t.At(2));
}

TEST(DisplayList, LoopingKeepsObjectsPlacedOnTheFirstFrame) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    swf.Place(red, 1);
    swf.ShowFrame();
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // Looping from index 1 back to 0 must keep the object placed on frame 0, so its pointer is
    // taken before the two advances and compared after them.
    const flash::DisplayObject* first = t.At(1);
    t.engine->AdvanceFrame();
    EXPECT_EQ(t.engine->FrameNum(), 1);
    t.engine->AdvanceFrame();
    EXPECT_EQ(t.engine->FrameNum(), 0);  // started over
    EXPECT_EQ(t.At(1), first);
}

TEST(DisplayList, ReplacedDepthGetsAFreshObject) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    swf.Place(red, 1);
    swf.ShowFrame();
    swf.Remove(1);
    swf.Place(red, 1, Matrix::Translate(3, 0));
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    auto first = t.Root().DisplayList().at(1);  // held, so its address cannot be reused
    t.engine->AdvanceFrame();
    ASSERT_TRUE(t.At(1));
    EXPECT_NE(t.At(1), first.get());
    EXPECT_TRUE(first->removed);
    // The new placement's Translate(3, 0) gives 60, and the old object is flagged removed rather
    // than reused.
    EXPECT_EQ(t.At(1)->matrix.tx, 60);
}

TEST(DisplayList, LoopOffStopsAtTheLastFrame) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    for (int i = 0; i < 3; ++i) swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    t.engine->SetLoop(false);
    for (int i = 0; i < 5; ++i) t.engine->AdvanceFrame();
    // With looping off, five advances over three frames stop at index 2 and playback ends instead
    // of wrapping to 0.
    EXPECT_EQ(t.engine->FrameNum(), 2);
    EXPECT_FALSE(t.engine->IsPlaying());
}

TEST(DisplayList, SpritesPlayTheirOwnTimeline) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    auto sprite = swf.Sprite();
    sprite.Place(red, 1);
    sprite.ShowFrame();
    sprite.Move(1, Matrix::Translate(7, 0));
    sprite.ShowFrame();
    sprite.ShowFrame();
    uint16_t clipId = swf.DefineSprite(sprite);
    PlaceObject place;
    place.depth = 1;
    place.character = clipId;
    place.name = "clip";
    swf.Place(place);
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    auto* clip = dynamic_cast<const flash::MovieClip*>(t.At(1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "clip");
    // The root is _level0, so the name gives the dot path "_level0.clip" and the slash path
    // "/clip".
    EXPECT_EQ(clip->DotPath(), "_level0.clip");
    EXPECT_EQ(clip->TargetPath(), "/clip");
    EXPECT_EQ(clip->FrameIndex(), 0);
    t.engine->AdvanceFrame();
    EXPECT_EQ(clip->FrameIndex(), 1);
    // Advancing the root also advances the clip's own timeline; its second frame applies Move(7,
    // 0): 7 x 20 = 140.
    EXPECT_EQ(clip->ChildAt(1)->matrix.tx, 140);
    t.engine->AdvanceFrame();
    t.engine->AdvanceFrame();
    EXPECT_EQ(clip->FrameIndex(), 0);  // sprites loop
    // After wrapping, frame 0's placement with the default matrix is back in force, so tx returns
    // to 0.
    EXPECT_EQ(clip->ChildAt(1)->matrix.tx, 0);
}

TEST(DisplayList, ClipDepthAndNamesComeFromPlaceObject) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t red = Box(swf);
    PlaceObject mask;
    mask.depth = 1;
    mask.character = red;
    mask.clipDepth = 3;
    swf.Place(mask);
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    ASSERT_TRUE(t.At(1));
    // The clipDepth given in the PlaceObject is carried onto the display object unchanged.
    EXPECT_EQ(t.At(1)->clipDepth, 3);
}

TEST(Scripts, FrameScriptsRunAfterTheFrameParentBeforeChild) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    sprite.DoAction(TraceAction("child"));
    sprite.ShowFrame();
    uint16_t clipId = swf.DefineSprite(sprite);
    swf.Place(clipId, 1);
    swf.DoAction(TraceAction("parent 1"));
    swf.ShowFrame();
    swf.DoAction(TraceAction("parent 2"));
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // On the same frame, the root's frame script runs before the script of the child placed there.
    EXPECT_EQ(t.traces, (std::vector<std::string>{"parent 1", "child"}));
    t.engine->AdvanceFrame();
    EXPECT_EQ(t.traces.back(), "parent 2");
    t.engine->AdvanceFrame();  // looped: frame 1 runs again, the child stays
    EXPECT_EQ(t.traces.back(), "parent 1");
    // Four lines in all: after the loop the single-frame child's script did not run again.
    EXPECT_EQ(t.traces.size(), 4u);
}

TEST(Scripts, GotoByScriptRunsTheTargetFrameScriptOnly) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler jump;
    jump.GotoFrame(2).Action(ActionAssembler::Op::Stop);
    swf.DoAction(jump.Bytes());
    swf.ShowFrame();
    swf.DoAction(TraceAction("skipped"));
    swf.ShowFrame();
    swf.DoAction(TraceAction("target"));
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // The assembler's GotoFrame(2) is a zero-based index, the third frame. Only that frame's
    // script runs, the skipped middle frame's does not, and Stop leaves the engine halted there.
    EXPECT_EQ(t.traces, std::vector<std::string>{"target"});
    EXPECT_EQ(t.engine->FrameNum(), 2);
    EXPECT_FALSE(t.engine->IsPlaying());
}

TEST(Scripts, QueryVariablesAreSetBeforeTheFirstFrame) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Push({"greeting"}).Action(ActionAssembler::Op::GetVariable).Action(ActionAssembler::Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes(), "greeting=hello+there%21&x=1");
    // The query is URL-decoded: '+' becomes a space and %21 becomes '!'.
    EXPECT_EQ(t.traces, std::vector<std::string>{"hello there!"});
}

TEST(Scripts, FsCommandReachesTheHostFromGetUrl) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.GetUrl("FSCommand:quit", "now");
    a.GetUrl("http://example.com/", "_blank");
    a.Push({"fscommand:fullscreen", "true"}).GetUrl2(0);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // Both prefix spellings reach the host with the prefix stripped, and the http address raises
    // nothing, hence two. For GetUrl2 the address is pushed first and the target last; the target
    // arrives as the argument.
    ASSERT_EQ(t.commands.size(), 2u);
    EXPECT_EQ(t.commands[0], (std::pair<std::string, std::string>{"quit", "now"}));
    EXPECT_EQ(t.commands[1], (std::pair<std::string, std::string>{"fullscreen", "true"}));
}

TEST(Scripts, InitActionsRunOnceBeforeFrameScripts) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    sprite.ShowFrame();
    uint16_t clipId = swf.DefineSprite(sprite);
    swf.DoAction(TraceAction("frame"));
    swf.DoInitAction(clipId, TraceAction("init"));
    swf.ShowFrame();
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    t.engine->AdvanceFrame();
    t.engine->AdvanceFrame();
    // The init action runs once, ahead of the first frame's script, and does not run again when
    // the two-frame root loops back; the frame script does.
    EXPECT_EQ(t.traces, (std::vector<std::string>{"init", "frame", "frame"}));
}

TEST(Limits, ASpriteThatPlacesItselfStopsAtTheNestingCap) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    // NextId predicts the id DefineSprite will assign, so the sprite can place itself; the
    // assertion after DefineSprite confirms the prediction.
    uint16_t self = swf.NextId();
    sprite.Place(self, 1);
    sprite.ShowFrame();
    ASSERT_EQ(swf.DefineSprite(sprite), self);
    swf.Place(self, 1);
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    t.engine->AdvanceFrame();
    int depth = 0;
    // Walks depth 1 downwards and counts each clip in the self-nesting chain; it must go deeper
    // than one level yet stop below kMaxDisplayDepth.
    for (const flash::DisplayObject* o = t.At(1); o; ++depth)
        o = static_cast<const flash::MovieClip*>(o)->ChildAt(1);
    EXPECT_GT(depth, 1);
    EXPECT_LT(depth, flash::limits::kMaxDisplayDepth);
    flash::MoviePlayer player;  // and drawing it terminates too
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    Canvas c(20, 20);
    player.Render(c.Target());
}

TEST(Limits, ScriptGotoStormIsBounded) {
    // Frame 2 jumps back to frame 1, whose script jumps to frame 2, ... within one tick.
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler toTwo, toOne;
    toTwo.Trace("frame 1").GotoFrame(1).Action(ActionAssembler::Op::Play);
    toOne.GotoFrame(0).Action(ActionAssembler::Op::Play);
    swf.DoAction(toTwo.Bytes());
    swf.ShowFrame();
    swf.DoAction(toOne.Bytes());
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    t.engine->AdvanceFrame();
    t.engine->AdvanceFrame();
    // The ping-pong ran many times, and the caps on gotos and queued scripts ended it.
    EXPECT_GT(t.traces.size(), 10u);
    // Three times the cap: one for the start and one for each of the two AdvanceFrame calls. Only
    // frame 1's script traces.
    EXPECT_LE(t.traces.size(), 3 * flash::limits::kMaxQueuedActionsPerFrame);
}

TEST(Limits, AFrameScriptCallingItselfStops) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Trace("call").Push({1}).Call();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // The only frame's script calls that same frame script, so it recurses; the first run plus
    // kMaxNestedFrameCalls nested runs each trace once.
    EXPECT_EQ(t.traces.size(), std::size_t(flash::limits::kMaxNestedFrameCalls) + 1);
}

// Script depths are ECMAScript 32-bit integers: 4294967295 is depth -1, and depths at
// the very top of the range stay there instead of overflowing.
TEST(Scripts, DepthsOutsideTheIntRangeWrapLikeScriptIntegers) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    using Op = ActionAssembler::Op;
    ActionAssembler a;
    // Calls createEmptyMovieClip(name, depth) on _root, with the arguments pushed last to first
    // and the count 2 on top. The returned clip is swapped under a pushed 0, so getDepth is called
    // on it with no arguments and its depth traced.
    auto create = [&](const char* name, double depth) {
        a.Push({depth, name, 2, "_root"}).Action(Op::GetVariable).Push({"createEmptyMovieClip"}).Action(Op::CallMethod);
        a.Push({0}).Action(Op::StackSwap).Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Trace);
    };
    // 4294967295 - 2^32 = -1.
    create("wrapped", 4294967295.0);
    create("top", 2147483647.0);
    create("bottom", -2147483648.0);
    // 1e300 is a multiple of 2^32, so as a 32-bit integer it is 0.
    create("huge", 1e300);
    // -4294967296.5 truncates to -2^32, which wraps to 0, so top swaps into depth 0 and reads back
    // "0".
    a.Push({-4294967296.5, 1, "top"}).Action(Op::GetVariable).Push({"swapDepths"}).Action(Op::CallMethod).Action(Op::Pop);
    a.Push({0, "top"}).Action(Op::GetVariable).Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    EngineUnderTest t(swf.Bytes());
    // The reading expected for 2147483647: held at the top of the int range, less
    // kScriptDepthOffset.
    const std::string highest = std::to_string(std::numeric_limits<int>::max() - flash::kScriptDepthOffset);
    EXPECT_EQ(t.traces, (std::vector<std::string>{"-1", highest, "-2147483648", "0", "0"}));
}
