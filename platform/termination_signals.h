#pragma once
#include <functional>
#include <thread>

// SIGINT and SIGTERM end the program in order instead of leaving its work folder
// behind. The signal handler itself only writes the signal number into a pipe; a
// watcher thread reads it and calls ordinary code:
//   - the first signal calls `onRequest` (the program asks its windows to close and
//     runs its normal exit processing);
//   - a second signal, or `graceMs` milliseconds without the program having ended,
//     calls `onForce` (the program is stuck: clean up directly and leave).
// Both callbacks run on the watcher thread. One watch per process; the destructor
// restores the previous handlers and stops the thread.
class TerminationSignals {
public:
    using Callback = std::function<void(int signalNumber)>;

    TerminationSignals(Callback onRequest, Callback onForce, int graceMs);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up (then nothing is installed).
    bool Installed() const { return installed_; }

private:
    void Watch();

    Callback onRequest_;
    Callback onForce_;
    int graceMs_;
    bool installed_ = false;
    std::thread watcher_;
};
