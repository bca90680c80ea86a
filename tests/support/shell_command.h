#pragma once
// Command lines the tests run through the shell, with what they print.
#include <string>
#include <vector>

struct CommandRun {
    int exitCode = -1;   // -1 when it could not run or did not exit normally
    std::string output;  // standard output and error together
};

// One word in single quotes, safe for any text.
std::string ShellQuote(const std::string& word);

// Runs `prefix` (shell text such as variable settings, may be empty) followed by the
// words, each quoted, and collects both output streams.
CommandRun RunCommandLine(const std::string& prefix, const std::vector<std::string>& words);
