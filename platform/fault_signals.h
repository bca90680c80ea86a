#pragma once
// The signals of a program fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP)
// caught by one handler that runs on an alternate stack, so that it still runs when
// the fault is a stack overflow. The handler is called with the signal, its
// information and the faulting thread's processor context, and must confine itself
// to async-signal-safe calls. When it returns, the signal goes on to the action that
// was installed before (normally the default: the program ends with that signal).
//
// One instance per process, made before any other thread starts (the alternate
// stack belongs to the thread that makes it); the destructor puts the earlier
// actions back and releases the stack.
#include <csignal>

class FaultSignals {
public:
    using Handler = void (*)(int signalNumber, siginfo_t* info, void* context);

    explicit FaultSignals(Handler handler);
    ~FaultSignals();
    FaultSignals(const FaultSignals&) = delete;
    FaultSignals& operator=(const FaultSignals&) = delete;

    bool Installed() const { return installed_; }

    // The signals caught, in a fixed order.
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

private:
    bool installed_ = false;
    void* stack_ = nullptr;
};
