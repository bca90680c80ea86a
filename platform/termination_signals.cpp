#include "platform/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The handler may only touch async-signal-safe state: the pipe's write end.
volatile sig_atomic_t gWriteFd = -1;
int gReadFd = -1;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

// A byte of 0 on the pipe stops the watcher; signal numbers are never 0.
constexpr unsigned char kStopByte = 0;

extern "C" void OnTerminationSignal(int signalNumber) {
    int savedErrno = errno;
    unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (gWriteFd >= 0) (void)!::write(gWriteFd, &byte, 1);
    errno = savedErrno;
}

// Reads one byte, waiting at most timeoutMs (-1: for ever). Returns -1 on timeout.
int ReadByte(int fd, int timeoutMs) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        unsigned char byte = 0;
        ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return -1;
        return byte;
    }
}

}  // namespace

TerminationSignals::TerminationSignals(Callback onRequest, Callback onForce, int graceMs)
    : onRequest_(std::move(onRequest)), onForce_(std::move(onForce)), graceMs_(graceMs) {
    if (gWriteFd >= 0) return;  // one watch per process
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    gReadFd = fds[0];
    gWriteFd = fds[1];

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, &gPreviousInt) != 0 ||
        ::sigaction(SIGTERM, &action, &gPreviousTerm) != 0) {
        ::sigaction(SIGINT, &gPreviousInt, nullptr);
        ::close(fds[0]);
        ::close(fds[1]);
        gReadFd = -1;
        gWriteFd = -1;
        return;
    }
    installed_ = true;
    watcher_ = std::thread([this] { Watch(); });
}

TerminationSignals::~TerminationSignals() {
    if (!installed_) return;
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    unsigned char stop = kStopByte;
    (void)!::write(gWriteFd, &stop, 1);
    watcher_.join();
    int writeFd = gWriteFd;
    gWriteFd = -1;
    ::close(writeFd);
    ::close(gReadFd);
    gReadFd = -1;
}

void TerminationSignals::Watch() {
    int first = ReadByte(gReadFd, -1);
    if (first <= 0) return;  // stopped before any signal
    if (onRequest_) onRequest_(first);
    int second = ReadByte(gReadFd, graceMs_);
    if (second == kStopByte) return;  // the program ended in time
    if (onForce_) onForce_(second > 0 ? second : first);
}
