#include "app/command_line.h"

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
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

bool IsFileArgument(const std::string& argument) {
    if (argument.empty() || IsAssociateRequest(argument) || argument.rfind("##", 0) == 0) return false;
    if (argument.size() >= 2 && argument[0] == '/') {
        char letter = argument[1];
        bool switchLetter = letter == 's' || letter == 'S' || letter == 'c' || letter == 'C' ||
                            letter == 'p' || letter == 'P';
        if (switchLetter && (argument.size() == 2 || argument[2] == ':' || argument[2] == ' ')) return false;
    }
    return true;
}
