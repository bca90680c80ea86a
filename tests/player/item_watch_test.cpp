/*
 * Checks ItemIsDone, which decides from a WatchedItem, a WatchState and a clock value in
 * milliseconds whether the current item is finished, reading the frame number through a callback
 * only when the mode needs it.
 */
#include "player/item_watch.h"

#include <gtest/gtest.h>

using player::ItemIsDone;
using player::WatchedItem;
using player::WatchState;

namespace {
constexpr int kAtMovieEnd = 0, kAfterDuration = 1, kNever = 2;
}

TEST(ItemWatch, AfterDurationLeavesAtTheFirstTickPastTheDuration) {
    WatchedItem item{kAfterDuration, 5.0f, false};
    WatchState state{10, 0, 1000};
    auto noFrames = [] {
        ADD_FAILURE() << "frame number read";
        return 0;
    };
    EXPECT_FALSE(ItemIsDone(item, state, 1000 + 4800, noFrames));
    EXPECT_FALSE(ItemIsDone(item, state, 1000 + 5000, noFrames));
    // Started at 1000 with a 5 second duration, 5800 and 6000 are not past it, but 6200 is.
    EXPECT_TRUE(ItemIsDone(item, state, 1000 + 5200, noFrames));
}

TEST(ItemWatch, LoopingMovieIsDoneWhenTheFrameDrops) {
    WatchedItem item{kAtMovieEnd, 2.0f, false};
    WatchState state{100, 0, 0};
    int frame = 40;
    EXPECT_FALSE(ItemIsDone(item, state, 0, [&] { return frame; }));
    EXPECT_EQ(state.lastFrame, 40);
    frame = 1;
    // A frame lower than the last one seen means the movie started over, and the state keeps the
    // newest frame.
    EXPECT_TRUE(ItemIsDone(item, state, 0, [&] { return frame; }));
    EXPECT_EQ(state.lastFrame, 1);
}

TEST(ItemWatch, MovieIsDoneWhenTheLastFrameSeenIsTheFrameCount) {
    WatchedItem item{kAtMovieEnd, 2.0f, false};
    WatchState state{12, 0, 0};
    EXPECT_FALSE(ItemIsDone(item, state, 0, [] { return 12; }));
    // Seeing the frame count twice in a row ends the item; the first call only records it.
    EXPECT_TRUE(ItemIsDone(item, state, 0, [] { return 12; }));
}

TEST(ItemWatch, WithoutAFrameCountOnlyStartingOverCounts) {
    WatchedItem item{kAtMovieEnd, 2.0f, false};
    WatchState state{0, 0, 0};
    EXPECT_FALSE(ItemIsDone(item, state, 0, [] { return 0; }));
    EXPECT_FALSE(ItemIsDone(item, state, 0, [] { return 0; }));
}

// A 0.3 second duration, the flag set, kNever and the unknown mode 7 are never done, and the frame
// callback is never read.
TEST(ItemWatch, ShortMoviesPicturesAndNeverAreNotLeft) {
    auto frames = [] {
        ADD_FAILURE() << "frame number read";
        return 0;
    };
    for (WatchedItem item : {WatchedItem{kAtMovieEnd, 0.3f, false}, WatchedItem{kAtMovieEnd, 2.0f, true},
                             WatchedItem{kNever, 0.0f, false}, WatchedItem{7, 1.0f, false}}) {
        WatchState state{5, 5, 0};
        EXPECT_FALSE(ItemIsDone(item, state, 1000000, frames));
    }
}
