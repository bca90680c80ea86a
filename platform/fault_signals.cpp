#include "platform/fault_signals.h"

#include <sys/mman.h>

#include <cstddef>

namespace {

// Room for the handler's own buffers (a report line, a maps reader) besides what
// the system puts on the stack.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
constexpr int kSignalCount = sizeof(FaultSignals::kSignals) / sizeof(FaultSignals::kSignals[0]);

FaultSignals::Handler handler = nullptr;
struct sigaction previous[kSignalCount];

int IndexOf(int signalNumber) {
    for (int i = 0; i < kSignalCount; ++i)
        if (FaultSignals::kSignals[i] == signalNumber) return i;
    return -1;
}

// Runs the handler, then puts back the earlier action and raises the signal again:
// it is held while this handler runs and taken by that action as soon as it returns
// (for a fault, before the faulting instruction could run again).
void OnFaultSignal(int signalNumber, siginfo_t* info, void* context) {
    if (handler) handler(signalNumber, info, context);
    int index = IndexOf(signalNumber);
    if (index >= 0) sigaction(signalNumber, &previous[index], nullptr);
    raise(signalNumber);
}

}  // namespace

FaultSignals::FaultSignals(Handler faultHandler) {
    void* stack =
        mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackSize;
    if (sigaltstack(&alternate, nullptr) != 0) {
        munmap(stack, kAlternateStackSize);
        return;
    }
    stack_ = stack;
    handler = faultHandler;

    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
    installed_ = true;
}

FaultSignals::~FaultSignals() {
    if (!installed_) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
    handler = nullptr;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(stack_, kAlternateStackSize);
}
