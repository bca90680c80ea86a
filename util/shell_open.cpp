/*
 * Starts programs, or hands files and addresses to xdg-open, with or without waiting. Start spawns
 * an executable ELF file or script directly with the split arguments; anything else that exists,
 * or looks like a "scheme:" address, goes to xdg-open without the arguments. ShellOpen lets a
 * detached thread reap the child. ShellOpenAndWait polls the child between calls of an event pump.
 * FindProgramOnPath searches PATH for an executable file.
 */
#include "util/shell_open.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Milliseconds passed to each pump call between checks of the child's exit.
constexpr int kPumpWaitMs = 50;

EventPump& InstalledPump() {
    static EventPump pump;
    return pump;
}

bool LooksLikeAddress(const std::string& file) {
    std::size_t colon = file.find(':');
    // e.g. "mailto:x" passes; "/tmp/a:b" fails on the "/" before the colon, and a leading colon
    // has no scheme.
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = file[i];
        bool schemeCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '+' || c == '-' || c == '.';
        if (!schemeCharacter) return false;
    }
    return true;
}

// A program is an executable regular file that the kernel can start by itself.
bool IsProgram(const std::string& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(file.c_str(), X_OK) != 0)
        return false;
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(magic, sizeof magic);
    if (in.gcount() >= 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
        return true;
    // "#!" marks a script that the kernel runs through its named interpreter.
    return in.gcount() >= 2 && magic[0] == '#' && magic[1] == '!';
}

// Starts the process; returns its id, or -1.
pid_t Start(const std::string& file, const std::string& arguments) {
    std::vector<std::string> argv;
    bool program = IsProgram(file);
    if (program) {
        argv.push_back(file);
        for (auto& argument : SplitArguments(arguments)) argv.push_back(argument);
    } else {
        struct stat info {};
        // A missing file still goes on when it looks like an address, so xdg-open gets "mailto:x".
        if (stat(file.c_str(), &info) != 0 && !LooksLikeAddress(file)) return -1;
        argv = {"xdg-open", file};
    }
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn takes the program's own path, while posix_spawnp searches PATH for xdg-open.
    int result = program ? posix_spawn(&pid, file.c_str(), nullptr, nullptr, pointers.data(), environ)
                         : posix_spawnp(&pid, "xdg-open", nullptr, nullptr, pointers.data(), environ);
    return result == 0 ? pid : -1;
}

}  // namespace

std::vector<std::string> SplitArguments(const std::string& arguments) {
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        char c = arguments[i];
        // A \" adds a literal quote without toggling quoting. A bare quote toggles quoting and
        // marks an argument, so "" yields an empty one. e.g. a "b c" \"d gives [a] [b c] ["d].
        if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
            current += '"';
            inArgument = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) result.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) result.push_back(current);
    return result;
}

bool ShellOpen(const std::string& file, const std::string& arguments) {
    pid_t pid = Start(file, arguments);
    if (pid < 0) return false;
    // Nobody waits for the process here; a thread collects its exit status so that it
    // does not linger as a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void SetShellWaitEventPump(EventPump pump) { InstalledPump() = std::move(pump); }

bool ShellOpenAndWait(const std::string& file, const std::string& arguments) {
    return ShellOpenAndWait(file, arguments, InstalledPump());
}

bool ShellOpenAndWait(const std::string& file, const std::string& arguments, const EventPump& pump) {
    pid_t pid = Start(file, arguments);
    if (pid < 0) return false;
    // Without a pump it blocks, retrying waitpid after signals.
    if (!pump) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        return true;
    }
    for (;;) {
        // The pump runs first, then a non-blocking check; waitpid returning the pid or -1 both end
        // the wait.
        bool keepWaiting = pump(kPumpWaitMs);
        if (waitpid(pid, nullptr, WNOHANG) != 0) return true;
        if (!keepWaiting) break;
    }
    // Asked to quit while the process still runs: leave it running and collect it later.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Without PATH, two default folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry be reached; empty entries (end == start) are skipped.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        struct stat info {};
        if (end > start && stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}
