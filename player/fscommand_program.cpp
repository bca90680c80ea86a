#include "player/fscommand_program.h"

#include <filesystem>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "payload/container.h"

extern char** environ;

namespace player {

std::string FSCommandProgram(const std::string& movieFolder, const std::string& name) {
    if (!IsPlainFileName(name) || movieFolder.empty()) return {};
    const std::string path = movieFolder + "/fscommand/" + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    if (access(path.c_str(), X_OK) != 0) return {};
    return path;
}

bool StartFSCommandProgram(const std::string& movieFolder, const std::string& name) {
    std::string path = FSCommandProgram(movieFolder, name);
    if (path.empty()) return false;
    // In a process group of its own, so that a signal to the player's group leaves it
    // alone.
    char* argv[] = {path.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    int result = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) return false;
    // Collect the child's status when it ends so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace player
