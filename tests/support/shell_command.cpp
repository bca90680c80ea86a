/*
 * Builds a shell command from a prefix and single-quoted words, runs it through popen with stderr
 * merged into stdout, and collects the output and exit status.
 */
#include "tests/support/shell_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandRun RunCommandLine(const std::string& prefix, const std::vector<std::string>& words) {
    std::string command = prefix;
    for (const auto& word : words) command += " " + ShellQuote(word);
    // Merges stderr into the pipe so both streams land in output.
    command += " 2>&1";
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, exitCode stays -1 and output stays empty.
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // Reads until fread returns 0 at end of stream.
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), got);
    int status = pclose(pipe);
    // A command killed by a signal has no exit status and reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
