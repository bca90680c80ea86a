#pragma once
// The user's xscreensaver preferences (~/.xscreensaver) as the place where a program
// becomes the desktop's screen saver: it is added to the `programs:` list and
// selected (`selected:` its index, `mode: one`). The file is edited in place: every
// other line, comment and entry keeps its text and order, and the new content
// replaces the old one through a temporary file and a rename, so that the file is
// never left truncated or half-written.
//
// The installation of a screen saver calls SelectXScreenSaverProgram with the path
// of the copy it wrote; xscreensaver later starts that copy with the window to draw
// into in XSCREENSAVER_WINDOW.
#include <string>

// $HOME/.xscreensaver; empty when HOME is not set.
std::string XScreenSaverConfigPath();

// The list entry for a program: its name in double quotes, then the command
// xscreensaver runs, the program's path quoted for the shell followed by "-root"
// (written in the file's escaping: a backslash doubled).
std::string XScreenSaverProgramEntry(const std::string& displayName, const std::string& programPath);

// `configText` with the program listed and selected: an enabled entry that already
// runs the same command is selected where it stands; otherwise the entry is added at
// the end of the list. The `selected:` and `mode:` values are replaced in their
// lines (added after the last line when missing); a text without a `programs:` list
// gets one holding only the new entry. Nothing else changes.
std::string WithXScreenSaverProgram(const std::string& configText, const std::string& displayName,
                                    const std::string& programPath);

// Applies WithXScreenSaverProgram to the file at `configPath` (created when absent),
// keeping its permissions. False when the file cannot be read or the new content
// cannot be written; the file is then unchanged.
bool SelectXScreenSaverProgram(const std::string& configPath, const std::string& displayName,
                               const std::string& programPath);
