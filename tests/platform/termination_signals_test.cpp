/*
 * Tests TerminationSignals, which catches SIGTERM and SIGINT and calls back from a watcher thread.
 * The first signal calls the request callback; a second signal, or the end of the grace time in
 * milliseconds, calls the force callback with a signal number. Destroying the watch before then
 * ends it without forcing and restores the earlier handlers, and only the first watch in a process
 * is installed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <vector>

#include "platform/termination_signals.h"

namespace {

// Records the callbacks of the watcher thread.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<char, int>> calls;  // 'r' request, 'f' force

    TerminationSignals::Callback Make(char kind) {
        // Calls arrive on the watcher thread, so each is recorded under the mutex and waiters are
        // woken.
        return [this, kind](int signalNumber) {
            std::lock_guard lock(mutex);
            calls.emplace_back(kind, signalNumber);
            changed.notify_all();
        };
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        // Waits at most 20 seconds and returns false on timeout, so a missing callback fails the
        // test instead of hanging it.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
    }
    std::vector<std::pair<char, int>> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

}  // namespace

TEST(TerminationSignals, FirstSignalAsksSecondForces) {
    Recorder recorder;
    TerminationSignals watch(recorder.Make('r'), recorder.Make('f'), 60000);
    ASSERT_TRUE(watch.Installed());
    raise(SIGTERM);
    ASSERT_TRUE(recorder.WaitFor(1));
    raise(SIGINT);
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_EQ(recorder.Calls(), (std::vector<std::pair<char, int>>{{'r', SIGTERM}, {'f', SIGINT}}));
}

TEST(TerminationSignals, StuckProgramIsForcedAfterTheGraceTime) {
    Recorder recorder;
    // With a 50 ms grace and no second signal, the force comes from the timer and carries the
    // first signal's number.
    TerminationSignals watch(recorder.Make('r'), recorder.Make('f'), 50);
    raise(SIGINT);
    ASSERT_TRUE(recorder.WaitFor(2));
    EXPECT_EQ(recorder.Calls(), (std::vector<std::pair<char, int>>{{'r', SIGINT}, {'f', SIGINT}}));
}

TEST(TerminationSignals, EndingInTimeDoesNotForce) {
    Recorder recorder;
    {
        // The watch is destroyed at the end of this block, long before its 60-second grace, so no
        // force may follow.
        TerminationSignals watch(recorder.Make('r'), recorder.Make('f'), 60000);
        raise(SIGTERM);
        ASSERT_TRUE(recorder.WaitFor(1));
    }
    EXPECT_EQ(recorder.Calls(), (std::vector<std::pair<char, int>>{{'r', SIGTERM}}));
}

TEST(TerminationSignals, PreviousHandlersComeBack) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        // Declared before the watch so it outlives the callbacks that point into it.
        Recorder recorder;
        TerminationSignals watch(recorder.Make('r'), recorder.Make('f'), 1000);
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminationSignals, OnlyOneWatchPerProcess) {
    Recorder recorder;
    TerminationSignals first(recorder.Make('r'), recorder.Make('f'), 1000);
    TerminationSignals second(recorder.Make('r'), recorder.Make('f'), 1000);
    EXPECT_TRUE(first.Installed());
    EXPECT_FALSE(second.Installed());
}
