/*
 * Starts a program through posix_spawnp with its standard output and error each sent to a pipe,
 * reads both pipes until they close, then waits for the child and turns its exit status and error
 * text into the result. Reading comes before waitpid, because a child blocked on a full pipe would
 * never exit.
 */
#include "tools/child_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads both pipes to their ends without letting either fill up.
void Drain(int out, int err, std::string& outText, std::string& errText) {
    // Polling both pipes together means a child writing much to one while the other stays quiet
    // never blocks.
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    char buffer[65536];
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR also lead to a read, which returns 0 at the end and closes that
            // side; poll ignores the negative fd afterwards.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? outText : errText).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

bool RunProgram(const std::vector<std::string>& argv, std::string* output, std::string& error) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends so that each read returns 0 once the child exits.
    close(out[1]);
    close(err[1]);
    std::string outText, errText;
    if (spawned == 0) Drain(out[0], err[0], outText, errText);
    close(out[0]);
    close(err[0]);
    if (spawned != 0) {
        error = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    // Retrying on EINTR keeps a signal from leaving status unset.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (output) *output = std::move(outText);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    while (!errText.empty() && errText.back() == '\n') errText.pop_back();
    error = argv[0] + " failed" + (errText.empty() ? std::string() : ": " + errText);
    return false;
}
