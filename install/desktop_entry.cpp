/*
 * Builds the text of desktop entry shortcut files and writes them to disk. ExecLineFor chooses
 * between starting the target itself and handing it to xdg-open, quoting each piece with
 * QuoteExecArgument. CreateShortcut puts that line and the description into a DesktopEntry and
 * renders it with DesktopEntryText, which passes every value through EscapeDesktopString. It then
 * replaces the link file with mode 0755.
 */
#include "install/desktop_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "util/replace_file.h"
#include "util/shell_open.h"

namespace {

// A target counts as a program only when stat succeeds, it is a regular file and the caller may
// execute it. Directories carry the execute bit too, so S_ISREG keeps folders on the xdg-open
// path.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // Example: a"b$ becomes "a\"b\$" inside the added double quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign is doubled so the desktop does not read it as a field code: 50% becomes
        // "50%%".
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string EscapeDesktopString(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
        // The backslash has its own case, so a backslash already in the value is doubled and
        // cannot be mistaken for one of the escapes below.
        case '\\': escaped += "\\\\"; break;
        // A raw line break would end the key early; a value with a line break between a and b is
        // written as a\nb on one line.
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string DesktopEntryText(const DesktopEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeDesktopString(entry.name) + "\n";
    text += "Exec=" + EscapeDesktopString(entry.exec) + "\n";
    if (!entry.mimeType.empty()) text += "MimeType=" + EscapeDesktopString(entry.mimeType) + "\n";
    if (entry.noDisplay) text += "NoDisplay=true\n";
    // Every entry ends with Terminal=false, whether or not a MimeType or NoDisplay line came
    // before it.
    text += "Terminal=false\n";
    return text;
}

std::string ExecLineFor(const std::string& target, const std::string& arguments) {
    // Arguments do not apply to a document: the desktop's handler opens it alone.
    if (!IsExecutableFile(target)) return "xdg-open " + QuoteExecArgument(target);
    std::string exec = QuoteExecArgument(target);
    for (const std::string& argument : SplitArguments(arguments)) exec += " " + QuoteExecArgument(argument);
    return exec;
}

bool CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& description,
                    const std::string& arguments) {
    // A path of 259 characters passes; one of 260 fails before any file is written.
    if (linkPath.size() > kMaxLinkPathLength) return false;
    DesktopEntry entry;
    entry.name = description;
    entry.exec = ExecLineFor(target, arguments);
    return ReplaceFile(linkPath, DesktopEntryText(entry), 0755);
}
