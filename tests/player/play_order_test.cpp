/*
 * Tests CPlayOrder, which holds a list of playlist indices made by Build(n) and a position that
 * walks through it. ItemAtPosition and Advance read the list forward. StepBack moves backward with
 * wrap-around, and SeekToItem moves the position to a given entry. ShuffleOrder reorders the list
 * in place, using a draw function passed in by the caller.
 */
#include "player/play_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using player::CPlayOrder;

TEST(PlayOrder, WithoutShuffleFollowsThePlaylist) {
    CPlayOrder order;
    order.Build(3);
    std::vector<int> shown;
    // ItemAtPosition gives an empty optional once the position passes the last entry, which ends
    // the loop.
    while (auto item = order.ItemAtPosition()) {
        shown.push_back(*item);
        order.Advance();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(order.AtEnd());
}

TEST(PlayOrder, ShuffleSwapsEachEntryWithTheDrawnOne) {
    CPlayOrder order;
    order.Build(4);
    std::vector<int> draws{5, 2, 7, 3};  // mod 4: 1, 2, 3, 3
    size_t next = 0;
    order.ShuffleOrder([&] { return draws[next++]; });
    // i=0 swap 0,1 -> 1 0 2 3; i=1 swap 1,2 -> 1 2 0 3; i=2 swap 2,3 -> 1 2 3 0; i=3 swap 3,3.
    EXPECT_EQ(order.Entries(), (std::vector<int>{1, 2, 3, 0}));
    // The draw function is called exactly once per entry.
    EXPECT_EQ(next, 4u);
}

TEST(PlayOrder, ShuffleKeepsEveryItemOnce) {
    CPlayOrder order;
    order.Build(7);
    int seed = 12345;
    order.ShuffleOrder([&] {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) & 0x7FFF;
    });
    std::vector<int> sorted = order.Entries();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// The position is one past the item on screen, and StepBack goes two places back, modulo the
// count: from 1, -1 wraps to 2; from 3 it goes to 1.
TEST(PlayOrder, StepBackWrapsFromTheFirstToTheLast) {
    CPlayOrder order;
    order.Build(3);
    order.SetPosition(1);  // item 0 shown
    order.StepBack();
    EXPECT_EQ(order.Position(), 2);
    EXPECT_EQ(order.ItemAtPosition(), 2);
    order.SetPosition(3);  // item 2 shown
    order.StepBack();
    EXPECT_EQ(order.ItemAtPosition(), 1);
}

TEST(PlayOrder, SeekFindsTheEntryOfAPlaylistPosition) {
    CPlayOrder order;
    order.Build(3);
    // Mod 3 these are 2, 0, 1, so the entries become 1 0 2, and Entries()[1] is 0, found at
    // position 1.
    std::vector<int> draws{2, 0, 1};
    size_t next = 0;
    order.ShuffleOrder([&] { return draws[next++]; });
    ASSERT_TRUE(order.SeekToItem(order.Entries()[1]));
    EXPECT_EQ(order.Position(), 1);
    // A failed seek answers false and leaves the position where it was.
    EXPECT_FALSE(order.SeekToItem(9));
    EXPECT_EQ(order.Position(), 1);
}

TEST(PlayOrder, EmptyPlaylistShowsNothing) {
    CPlayOrder order;
    order.Build(0);
    EXPECT_FALSE(order.ItemAtPosition());
    EXPECT_TRUE(order.AtEnd());
}
