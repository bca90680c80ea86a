#pragma once
#include <string>
#include <vector>

// Desktop entry files (freedesktop), the form a shortcut takes on this desktop: a
// ".desktop" file whose Name is the shortcut's description and whose Exec starts the
// target with its arguments.

// One argument of an Exec line, always in double quotes, with the characters that are
// special inside them (", `, $, \) escaped and "%" doubled.
std::string QuoteExecArgument(const std::string& argument);

// A string value as a desktop entry file holds it: backslash, line breaks and tabs
// escaped.
std::string EscapeDesktopString(const std::string& value);

struct DesktopEntry {
    std::string name;
    std::string exec;      // the Exec line, already quoted (see QuoteExecArgument)
    std::string mimeType;  // "type/subtype;" list; empty for none
    bool noDisplay = false;
};

// The file's text: the "[Desktop Entry]" group of an application.
std::string DesktopEntryText(const DesktopEntry& entry);

// The Exec line that opens `target` with `arguments` (split as the shell's open
// does): a program starts itself; anything else (a document, a folder, an address)
// is handed to xdg-open.
std::string ExecLineFor(const std::string& target, const std::string& arguments);

// The longest link path the shortcut creation accepts.
inline constexpr std::size_t kMaxLinkPathLength = 259;

// Writes the shortcut `linkPath` (a ".desktop" file, executable so that desktops
// trust it) to `target` with `description` as its name; `arguments` are added to the
// Exec line when not empty. False when the path is too long or the file cannot be
// written; an existing shortcut is replaced whole.
bool CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& description,
                    const std::string& arguments = {});
