/*
 * Tests CTimerTable, which runs one action callback for every timer id. A one-shot timer is
 * already stopped when its action runs. A repeating timer fires until it is killed. A timer that
 * comes due while the action is still running is dropped, not queued.
 */
#include "player/timer_table.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using player::CTimerTable;
using player::TimerId;

TEST(TimerTable, OneShotTimersAreKilledBeforeTheirAction) {
    std::vector<TimerId> fired;
    CTimerTable* tablePtr = nullptr;
    // The lambda reaches the table through tablePtr, which is set after construction because the
    // table cannot be named inside its own initializer.
    CTimerTable table([&](TimerId id) {
        EXPECT_FALSE(tablePtr->IsRunning(id)) << static_cast<int>(id);
        fired.push_back(id);
    });
    tablePtr = &table;
    table.Start(TimerId::Replace, 10);
    // The 200 ms wait leaves room for repeats that must not happen, so fired must hold a single
    // Replace.
    QTest::qWait(200);
    EXPECT_EQ(fired, std::vector<TimerId>{TimerId::Replace});
}

TEST(TimerTable, RepeatingTimersKeepFiringUntilKilled) {
    int ticks = 0;
    CTimerTable table([&](TimerId) { ++ticks; });
    table.Start(TimerId::Watch, 10);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    EXPECT_TRUE(table.IsRunning(TimerId::Watch));
    table.Kill(TimerId::Watch);
    const int afterKill = ticks;
    // 100 ms spans many 10 ms periods, so an unchanged count shows the timer really stopped.
    QTest::qWait(100);
    EXPECT_EQ(ticks, afterKill);
}

TEST(TimerTable, TimerArrivingWhileAnActionRunsIsDropped) {
    std::vector<TimerId> fired;
    bool menuClosed = false;
    CTimerTable* tablePtr = nullptr;
    CTimerTable table([&](TimerId id) {
        fired.push_back(id);
        if (id != TimerId::ContextMenu) return;
        // A menu of this action is open while the watch timer fires several times.
        EXPECT_TRUE(CTimerTable::HandlerBusy());
        // qWait runs an event loop inside the action, so Watch timeouts are delivered while
        // HandlerBusy is true; they are dropped, leaving only ContextMenu in fired.
        QTest::qWait(150);
        tablePtr->Kill(TimerId::Watch);
        menuClosed = true;
    });
    tablePtr = &table;
    table.Start(TimerId::Watch, 20);
    // ContextMenu is due after 1 ms and Watch after 20, so the menu action starts first.
    table.Start(TimerId::ContextMenu, 1);
    QTRY_VERIFY_WITH_TIMEOUT(menuClosed, 5000);
    EXPECT_FALSE(CTimerTable::HandlerBusy());
    EXPECT_EQ(fired, std::vector<TimerId>{TimerId::ContextMenu});
}
