#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "platform/termination_signals.h"

// SIGINT and SIGTERM end the program through its normal exit processing: every
// window is hidden and every event loop (the player window's, a menu's, a nested
// dialog's) is told to end, again and again until start-up has returned, so that a
// window opened late ends as well. When the program has not ended after a grace
// time, or a second signal comes, the work folder is removed directly and the process
// leaves. Needs the QApplication to exist.
class SignalQuit {
public:
    SignalQuit();
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

    // The folder to remove when the program has to be ended without its exit processing.
    void SetWorkFolder(const std::string& folder);
    // True once a signal asked the program to end.
    bool Requested() const { return requested_; }

private:
    void EndEventLoops();
    void Force(int signalNumber);

    std::atomic<bool> requested_{false};
    std::mutex folderMutex_;
    std::string workFolder_;
    TerminationSignals signals_;
};
