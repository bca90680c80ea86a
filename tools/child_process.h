#pragma once
// Runs a helper program of the build machine (strip, patchelf, ldd) and waits for it.
#include <string>
#include <vector>

// Runs `argv` (argv[0] searched on PATH) with its standard output captured into
// `output` when given; true when it ran and ended with status 0. Otherwise `error`
// says what happened, with the program's own error output.
bool RunProgram(const std::vector<std::string>& argv, std::string* output, std::string& error);
