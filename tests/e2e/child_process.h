#pragma once
// Programs an end-to-end test starts and waits for.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Starts args[0] with the rest as its arguments, in the test's environment; -1 when
// it cannot be started.
pid_t Spawn(const std::vector<std::string>& args);

// The wait status once the process has ended, or nothing when it is still running
// after `limit` (it is then killed).
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit);
