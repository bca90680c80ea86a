// A hostile movie cannot make the engine work without end: nesting, gotos and frame
// calls stop at their caps (flash/limits.h) and the movie goes on.
#include <gtest/gtest.h>

#include "flash/limits.h"
#include "tests/flash/movie_under_test.h"

TEST(Limits, ASpriteThatPlacesItselfStopsAtTheNestingCap) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    uint16_t self = swf.NextId();
    sprite.Place(self, 1);
    sprite.ShowFrame();
    ASSERT_EQ(swf.DefineSprite(sprite), self);
    swf.Place(self, 1);
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    t.Frames(1);
    int depth = 0;
    for (const flash::DisplayObject* o = t.At(1); o; ++depth)
        o = static_cast<const flash::MovieClip*>(o)->ChildAt(1);
    EXPECT_GT(depth, 1);
    EXPECT_LT(depth, flash::limits::kMaxDisplayDepth);
    t.Render(20, 20);  // and drawing it terminates too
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
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    t.Frames(2);
    // The ping-pong ran many times, and the caps on gotos and queued scripts ended it.
    EXPECT_GT(t.Traces().size(), 10u);
    EXPECT_LE(t.Traces().size(), 3 * flash::limits::kMaxQueuedActionsPerFrame);
}

TEST(Limits, AFrameScriptCallingItselfStops) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Trace("call").Push({1}).Call();
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    EXPECT_EQ(t.Traces().size(), std::size_t(flash::limits::kMaxNestedFrameCalls) + 1);
}
