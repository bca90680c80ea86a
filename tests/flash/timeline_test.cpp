// The root timeline as a host drives it: frames in order, looping, stop, goto, and
// the control calls (FrameNum, Play, Back, Forward, Rewind, Loop).
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"
#include "builders/action_assembler.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// Every frame traces "frame N"; `extra` adds actions after the trace of frame N.
SwfBuilder CountingMovie(int frames, int extraFrame = 0, const ActionAssembler* extra = nullptr) {
    SwfBuilder swf(6, 100, 100, 12);
    for (int i = 1; i <= frames; ++i) {
        swf.FrameLabel("f" + std::to_string(i));
        ActionAssembler a;
        a.Trace("frame " + std::to_string(i));
        if (extra && i == extraFrame) a.RawBytes(extra->Bytes());
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
    }
    return swf;
}

std::vector<std::string> FrameTraces(std::initializer_list<int> frames) {
    std::vector<std::string> out;
    for (int f : frames) out.push_back("frame " + std::to_string(f));
    return out;
}

}  // namespace

TEST(MovieTimeline, RunsFramesInOrderAndStartsOverAtTheEnd) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    EXPECT_EQ(movie.Player().FrameCount(), 3);
    movie.Frames(4);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3, 1, 2}));
}

TEST(MovieTimeline, FrameNumGrowsAndDropsWhenTheMovieStartsOver) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    std::vector<int> seen{movie.Player().FrameNum()};
    for (int i = 0; i < 4; ++i) {
        movie.Frames(1);
        seen.push_back(movie.Player().FrameNum());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(MovieTimeline, StaysOnTheLastFrameWhenLoopIsOff) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3)));
    movie.Player().SetLoop(false);
    EXPECT_FALSE(movie.Player().GetLoop());
    movie.Frames(6);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3}));
    EXPECT_EQ(movie.Player().FrameNum(), 2);
}

TEST(MovieTimeline, StopActionHoldsTheFrameUntilPlay) {
    ActionAssembler stop;
    stop.Action(Op::Stop);
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(CountingMovie(3, 2, &stop)));
    movie.Frames(4);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2}));
    EXPECT_EQ(movie.Player().FrameNum(), 1);
    EXPECT_FALSE(movie.Player().IsPlaying());
    movie.Player().Play();
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(), FrameTraces({1, 2, 3}));
}

TEST(MovieTimeline, GotoActionsJumpAndRunTheTargetFrame) {
    struct Case {
        const char* name;
        ActionAssembler jump;
        std::vector<std::string> traces;
        int frameNum;
    };
    std::vector<Case> cases;
    {
        Case c{"gotoAndStop(3)", {}, FrameTraces({1, 3}), 2};
        c.jump.GotoFrame(2).Action(Op::Stop);
        cases.push_back(std::move(c));
    }
    {
        Case c{"gotoAndStop(\"f4\")", {}, FrameTraces({1, 4}), 3};
        c.jump.GotoLabel("f4").Action(Op::Stop);
        cases.push_back(std::move(c));
    }
    {
        Case c{"gotoAndStop by a computed frame number", {}, FrameTraces({1, 2}), 1};
        c.jump.Push({1, 1}).Action(Op::Add2).GotoFrame2(false);
        cases.push_back(std::move(c));
    }
    {
        Case c{"gotoAndPlay by a label on the stack", {}, FrameTraces({1, 3, 4}), 3};
        c.jump.Push({"f3"}).GotoFrame2(true);
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        MovieHarness movie;
        ASSERT_TRUE(movie.Load(CountingMovie(4, 1, &c.jump)));
        movie.Frames(1);
        EXPECT_EQ(movie.Traces(), c.traces) << c.name;
        EXPECT_EQ(movie.Player().FrameNum(), c.frameNum) << c.name;
    }
}

TEST(MovieTimeline, ControlCallsStepAndRewind) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(CountingMovie(4)));
    auto& player = movie.Player();
    player.Forward();
    EXPECT_EQ(player.FrameNum(), 1);
    EXPECT_FALSE(player.IsPlaying());
    player.Forward();
    EXPECT_EQ(player.FrameNum(), 2);
    player.Back();
    EXPECT_EQ(player.FrameNum(), 1);
    movie.Frames(2);  // stopped: time passes, the frame stays
    EXPECT_EQ(player.FrameNum(), 1);
    player.Rewind();
    EXPECT_EQ(player.FrameNum(), 0);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    movie.Frames(1);
    EXPECT_EQ(player.FrameNum(), 1);
}

TEST(MovieTimeline, GoingBackRebuildsTheDisplayList) {
    // Frame 1 shows a red square on the left; frame 2 removes it and shows a blue one
    // on the right; frame 3 stops.
    SwfBuilder swf(6, 100, 100, 12);
    swf.SetBackgroundColor({255, 255, 255});
    uint16_t red = DefineSquare(swf, 0, 0, 40, {255, 0, 0});
    uint16_t blue = DefineSquare(swf, 0, 0, 40, {0, 0, 255});
    swf.Place(red, 1, Matrix::Translate(5, 30));
    swf.ShowFrame();
    swf.Remove(1);
    swf.Place(blue, 2, Matrix::Translate(55, 30));
    swf.ShowFrame();
    ActionAssembler stop;
    stop.Action(Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();

    MovieHarness movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    RenderedFrame last = movie.Render(100, 100);
    EXPECT_TRUE(Near(last.At(25, 50), 255, 255, 255)) << last.At(25, 50);
    EXPECT_TRUE(Near(last.At(75, 50), 0, 0, 255)) << last.At(75, 50);

    movie.Player().Rewind();
    RenderedFrame first = movie.Render(100, 100);
    EXPECT_TRUE(Near(first.At(25, 50), 255, 0, 0)) << first.At(25, 50);
    EXPECT_TRUE(Near(first.At(75, 50), 255, 255, 255)) << first.At(75, 50);
}

TEST(MovieTimeline, SpritesPlayTheirOwnTimelineWhileTheRootIsStopped) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    for (int i = 1; i <= 2; ++i) {
        ActionAssembler a;
        a.Trace("sprite " + std::to_string(i));
        sprite.DoAction(a.Bytes());
        sprite.ShowFrame();
    }
    uint16_t id = swf.DefineSprite(sprite);
    swf.Place(id, 1);
    ActionAssembler stop;
    stop.Action(Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();

    MovieHarness movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"sprite 1", "sprite 2", "sprite 1"}));
    EXPECT_EQ(movie.Player().FrameNum(), 0);
}
