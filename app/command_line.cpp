/*
 * Reads the argument vector for start-up: one joined text for the run-request tests,
 * xscreensaver's window id, and whether one argument names a file. IsFileArgument reuses
 * IsAssociateRequest, so "2" is never taken as a file.
 */
#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        // A blank goes only between arguments, so {prog, "/s", "x"} gives "/s x".
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

bool IsAssociateRequest(const std::string& commandLine) { return commandLine == "2"; }

bool IsScreenSaverRunRequest(const std::string& commandLine) {
    // Only the first two characters count.
    std::string start = commandLine.substr(0, 2);
    return start == "/S" || start == "/s" || start == "##";
}

namespace {
unsigned long WindowId(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    unsigned long id = std::strtoul(text, &end, 0);
    // Base 0 reads "0x1a" and "26" alike; trailing text, as in "26px", gives 0.
    return *end == '\0' ? id : 0;
}
}  // namespace

unsigned long XScreenSaverWindow(int argc, const char* const* argv, const char* environmentValue) {
    // The test i + 1 < argc keeps a final "-window-id" with no value from being read; the
    // environment counts only when the flag is absent.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-window-id") == 0) return WindowId(argv[i + 1]);
    return WindowId(environmentValue);
}

bool IsFileArgument(const std::string& argument) {
    if (argument.empty() || IsAssociateRequest(argument) || argument.rfind("##", 0) == 0) return false;
    if (argument.size() >= 2 && argument[0] == '/') {
        char letter = argument[1];
        bool switchLetter = letter == 's' || letter == 'S' || letter == 'c' || letter == 'C' ||
                            letter == 'p' || letter == 'P';
        // "/s:1" and "/P 42" are switches, but "/srv" is a file.
        if (switchLetter && (argument.size() == 2 || argument[2] == ':' || argument[2] == ' ')) return false;
    }
    return true;
}
