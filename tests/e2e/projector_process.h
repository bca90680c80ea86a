#pragma once
// Starting packed projectors as processes of their own and waiting for them.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

pid_t SpawnProcess(const std::vector<std::string>& args);
// The wait status once the process has ended, or nothing when it is still running
// after `limit` (it is then killed).
std::optional<int> WaitForProcess(pid_t pid, std::chrono::milliseconds limit);
// Ends a process that is still running (SIGTERM, then SIGKILL) and collects it.
void EndProcess(pid_t pid);
// Packs the manifest file with projector-tool into `output`; true when the tool
// succeeded.
bool PackProjector(const std::string& manifestPath, const std::string& output);
