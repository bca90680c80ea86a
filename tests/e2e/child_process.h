#pragma once
// Programs an end-to-end test starts and waits for.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Starts args[0] (a path, or a name looked up on PATH) with the rest as its
// arguments, in the test's environment; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args);

// The wait status once the process has ended, or nothing when it is still running
// after `limit` (it is then killed).
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit);

// Ends a process that is still running (SIGTERM, then SIGKILL) and collects it.
void EndProcess(pid_t pid);

// Packs the manifest file with projector-tool into `output`; true when the tool
// succeeded.
bool PackProjector(const std::string& manifestPath, const std::string& output);
