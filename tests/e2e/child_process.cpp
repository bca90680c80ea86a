/*
 * Starts, waits for and stops child processes for end-to-end tests, and runs the packing tool as
 * one such child. Spawn retries only while the program file is busy. WaitFor polls every 50 ms
 * and, on timeout, kills and reaps the child. EndProcess and PackProjector both wait through it.
 */
#include "tests/e2e/child_process.h"

#include <cerrno>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers, so the strings' own buffers are passed; args
    // must outlive the call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // A program written a moment ago may still be open for writing in a process that
    // is ending ("text file busy"): try again for a while.
    for (int attempt = 0; attempt < 40; ++attempt) {
        int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error == 0) return pid;
        // Any other error gives up at once; 40 attempts 50 ms apart allow about two seconds.
        if (error != ETXTBSY) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        // waitpid fails when pid is not a child of this process or was already collected; that
        // reads as no status.
        if (r < 0) return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

void EndProcess(pid_t pid) {
    using namespace std::chrono_literals;
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    WaitFor(pid, 30s);
}

bool PackProjector(const std::string& manifestPath, const std::string& output) {
    using namespace std::chrono_literals;
    pid_t pid = Spawn({PROJECTOR_TOOL_PATH, "pack", manifestPath, "-o", output, "--player", PROJECTOR_PATH});
    if (pid <= 0) return false;
    auto status = WaitFor(pid, 60s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}
