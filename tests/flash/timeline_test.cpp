// The root timeline as a host drives it: frames in order, looping, stop, goto, and
// the control calls (FrameNum, Play, Back, Forward, Rewind, Loop).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// Every frame N is labelled "fN" and traces "frame N"; `extra` adds actions after the
// trace of frame `extraFrame`.
SwfBuilder CountingMovie(int frames, int extraFrame = 0, const ActionAssembler* extra = nullptr) {
    // Version 6, 100 by 100, 12 fps. Each frame's label, trace and optional extra actions all
    // precede that frame's ShowFrame.
    SwfBuilder swf(6, 100, 100, 12);
    for (int i = 1; i <= frames; ++i) {
        swf.FrameLabel("f" + std::to_string(i));
        ActionAssembler a;
        a.Trace("frame " + std::to_string(i));
        // Extra actions join the same action block after the trace, so the trace always runs
        // before any jump or stop.
        if (extra && i == extraFrame) a.RawBytes(extra->Bytes());
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
    }
    return swf;
}

// Expected trace lines for the given one-based frame numbers.
std::vector<std::string> FrameTraces(std::initializer_list<int> frames) {
    std::vector<std::string> out;
    for (int f : frames) out.push_back("frame " + std::to_string(f));
    return out;
}

}  // namespace

TEST(MovieTimeline, RunsFramesInOrderAndStartsOverAtTheEnd) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    EXPECT_EQ(movie.Player().FrameCount(), 3);
    // Four ticks give five traces, so frame 1's script has already run when Load returns. The
    // fourth tick wraps from frame 3 back to frame 1.
    movie.Frames(4);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3, 1, 2}));
}

TEST(MovieTimeline, FrameNumGrowsAndDropsWhenTheMovieStartsOver) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    // FrameNum is zero-based: 0 right after loading, and 0 again once frame 3 wraps.
    std::vector<int> seen{movie.Player().FrameNum()};
    for (int i = 0; i < 4; ++i) {
        movie.Frames(1);
        seen.push_back(movie.Player().FrameNum());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(MovieTimeline, StopsOnTheLastFrameWhenLoopIsOff) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    movie.Player().SetLoop(false);
    EXPECT_FALSE(movie.Player().GetLoop());
    // With looping off, the playhead halts on frame 3 and stops playing, ignoring the extra ticks.
    movie.Frames(6);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3}));
    EXPECT_EQ(movie.Player().FrameNum(), 2);
    EXPECT_FALSE(movie.Player().IsPlaying());
}

TEST(MovieTimeline, StopActionHoldsTheFrameUntilPlay) {
    ActionAssembler stop;
    stop.Action(Op::Stop);
    MovieUnderTest movie;
    // The stop is added to frame 2, after its trace.
    ASSERT_TRUE(movie.Load(CountingMovie(3, 2, &stop)));
    movie.Frames(4);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2}));
    EXPECT_EQ(movie.Player().FrameNum(), 1);
    EXPECT_FALSE(movie.Player().IsPlaying());
    // Play resumes from the held frame, so one tick runs frame 3.
    movie.Player().Play();
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3}));
}

namespace {

// Frame 1 of a four-frame counting movie jumps; the frames skipped over run no script.
struct GotoCase {
    // Used as the generated test name and when gtest prints the case.
    std::string name;
    // Actions added to frame 1 after its trace.
    ActionAssembler jump;
    std::vector<std::string> traces;  // after one more tick
    // Zero-based frame expected after that tick.
    int frameNum;
    bool playing;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const GotoCase& c, std::ostream* out) { *out << c.name; }

std::vector<GotoCase> GotoCases() {
    std::vector<GotoCase> cases;
    // Adds a case and returns its empty assembler so the jump can be chained on. The reference
    // stays valid only until the next push_back.
    auto add = [&](std::string name, std::vector<std::string> traces, int frameNum,
                   bool playing) -> ActionAssembler& {
        cases.push_back({std::move(name), {}, std::move(traces), frameNum, playing});
        return cases.back().jump;
    };
    // GotoFrame takes a zero-based index, so 2 lands on the third frame.
    add("GotoAndStopByFrameNumber", FrameTraces({1, 3}), 2, false).GotoFrame(2).Action(Op::Stop);
    add("GotoAndStopByLabel", FrameTraces({1, 4}), 3, false).GotoLabel("f4").Action(Op::Stop);
    // 1 + 1 leaves 2 on the stack, and GotoFrame2 reads it as one-based, so the movie lands on
    // frame 2, index 1.
    add("GotoAndStopByAComputedFrameNumber", FrameTraces({1, 2}), 1, false)
        .Push({1, 1})
        .Action(Op::Add2)
        .GotoFrame2(false);
    // A label on the stack is accepted too. With play set, the tick carries on from frame 3 to
    // frame 4.
    add("GotoAndPlayByALabelOnTheStack", FrameTraces({1, 3, 4}), 3, true).Push({"f3"}).GotoFrame2(true);
    // A number past the end clamps to the last frame.
    add("GotoFrame2PastTheEndReachesTheLastFrame", FrameTraces({1, 4}), 3, false)
        .Push({99})
        .GotoFrame2(false);
    // A numeric string counts as a frame number, not a label.
    add("GotoFrame2ByANumberTextPastTheEndReachesTheLastFrame", FrameTraces({1, 4}), 3, false)
        .Push({"99"})
        .GotoFrame2(false);
    // 0 lies before the one-based first frame, so the jump is ignored and the movie plays on to
    // frame 2.
    add("GotoFrame2BeforeTheFirstFrameDoesNothing", FrameTraces({1, 2}), 1, true).Push({0}).GotoFrame2(false);
    // GotoFrame's index 98 does not clamp: the playhead stays on frame 1 and playing stops.
    add("GotoFramePastTheEndStopsWhereItIs", FrameTraces({1}), 0, false).GotoFrame(98);
    return cases;
}

class GotoAction : public ::testing::TestWithParam<GotoCase> {};

TEST_P(GotoAction, JumpsAndRunsTheTargetFrame) {
    const GotoCase& c = GetParam();
    MovieUnderTest movie;
    // The jump lives in frame 1, so it has run by the time Load returns; one tick then shows what
    // follows.
    ASSERT_TRUE(movie.Load(CountingMovie(4, 1, &c.jump)));
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(), c.traces);
    EXPECT_EQ(movie.Player().FrameNum(), c.frameNum);
    EXPECT_EQ(movie.Player().IsPlaying(), c.playing);
}

// Case names become test names, so each must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(MovieTimeline, GotoAction, ::testing::ValuesIn(GotoCases()),
                         [](const ::testing::TestParamInfo<GotoCase>& info) { return info.param.name; });

}  // namespace

TEST(MovieTimeline, ControlCallsStepAndRewind) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(CountingMovie(4)));
    auto& player = movie.Player();
    // Forward steps one frame and leaves the movie stopped.
    player.Forward();
    EXPECT_EQ(player.FrameNum(), 1);
    EXPECT_FALSE(player.IsPlaying());
    player.Forward();
    EXPECT_EQ(player.FrameNum(), 2);
    player.Back();
    EXPECT_EQ(player.FrameNum(), 1);
    movie.Frames(2);  // stopped: time passes, the frame stays
    EXPECT_EQ(player.FrameNum(), 1);
    // Rewind goes back to the first frame and also leaves the movie stopped.
    player.Rewind();
    EXPECT_EQ(player.FrameNum(), 0);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    movie.Frames(1);
    // Play moves on from the first frame with the next tick.
    EXPECT_EQ(player.FrameNum(), 1);
}

TEST(MovieTimeline, SpritesPlayTheirOwnTimelineWhileTheRootIsStopped) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    for (int i = 1; i <= 2; ++i) {
        sprite.DoAction(TraceAction("sprite " + std::to_string(i)));
        sprite.ShowFrame();
    }
    swf.Place(swf.DefineSprite(sprite), 1);
    // The root stops on its only frame while the placed sprite keeps looping.
    swf.DoAction(StopAction());
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    // Two ticks give three traces: the sprite's first frame ran at load, then it advanced to frame
    // 2 and wrapped back to frame 1.
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"sprite 1", "sprite 2", "sprite 1"}));
    EXPECT_EQ(movie.Player().FrameNum(), 0);
}

// A frame that places a character the file defines only in a later frame places
// nothing; once the root has played through the definition, the same frame does.
TEST(MovieTimeline, PlacesACharacterOnlyOnceItsDefinitionHasBeenReached) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    sprite.ShowFrame();
    // The id the next definition receives, so placements can name it before it exists; the
    // assertion below confirms the match.
    uint16_t later = swf.NextId();
    swf.Place(later, 1);
    swf.ShowFrame();
    swf.Place(later, 2);  // before the definition in its own frame
    ASSERT_EQ(swf.DefineSprite(sprite), later);
    swf.Place(later, 3);
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    // Frame 1 comes before the definition, so depth 1 stays empty.
    EXPECT_EQ(movie.At(1), nullptr);
    movie.Frames(1);
    // In frame 2 the placement before the definition fails, while the one after it succeeds.
    EXPECT_EQ(movie.At(2), nullptr);
    EXPECT_NE(movie.At(3), nullptr);
    movie.Frames(1);  // back at the first frame
    // On the second pass the definition is known, so frame 1's placement now works.
    EXPECT_NE(movie.At(1), nullptr);
}

// A move that swaps in a shape defined earlier in the same frame shows the new shape.
TEST(MovieTimeline, SwapsInAShapeDefinedEarlierInTheSameFrame) {
    SwfBuilder swf(6, 100, 100, 12);
    auto square = [&](Rgba colour) {
        ShapeBuilder box;
        box.Rect(0, 0, 100, 100, box.AddFill(FillStyle::Solid(colour)));
        return swf.DefineShape(box);
    };
    swf.Place(square({255, 0, 0, 255}), 1);
    swf.ShowFrame();
    // The blue square is defined in frame 2, ahead of the move in that same frame.
    uint16_t blue = square({0, 0, 255, 255});
    PlaceObject swap;
    swap.depth = 1;
    // A move that names a character swaps the character at depth 1 instead of placing a new clip.
    swap.move = true;
    swap.character = blue;
    swf.Place(swap);
    swf.DoAction(StopAction());
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(1);
    ASSERT_NE(movie.At(1), nullptr);
    ASSERT_NE(movie.At(1)->CharacterDef(), nullptr);
    EXPECT_EQ(movie.At(1)->CharacterDef()->Id(), blue);
}

// Clips already on stage run their frames newest first, whatever their depths.
TEST(MovieTimeline, ClipsRunTheirFramesNewestFirst) {
    SwfBuilder swf(6, 100, 100, 12);
    // Both sprites trace their text on each of their two frames.
    auto tracing = [&](const std::string& text) {
        SpriteBuilder sprite = swf.Sprite();
        for (int i = 0; i < 2; ++i) {
            sprite.DoAction(TraceAction(text));
            sprite.ShowFrame();
        }
        return swf.DefineSprite(sprite);
    };
    uint16_t older = tracing("older");
    uint16_t newer = tracing("newer");
    // The older clip takes the higher depth, so depth order and age order disagree.
    swf.Place(older, 2);
    swf.ShowFrame();
    swf.Place(newer, 1);
    swf.DoAction(StopAction());
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    // The second tick runs the newer clip before the older one even though the older sits at depth
    // 2, then the older wraps to its first frame.
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"older", "older", "newer", "newer", "older"}));
}
