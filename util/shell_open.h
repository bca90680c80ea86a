#pragma once
#include <functional>
#include <string>
#include <vector>

// Starting documents and programs, the way the desktop's "open" does it:
//   - a program (an ELF file or a "#!" script with execute permission) starts as a
//     process of its own with the arguments as its argument list;
//   - anything else (a document, a folder, an address such as "http://...") goes to
//     the desktop's default handler, xdg-open; arguments do not apply to it.
// No text is ever interpreted by a shell: the argument text is split into
// arguments by blanks, with "double quotes" grouping, and passed as it is.

// The executable regular file `name` in the folders of PATH (/usr/bin:/bin when it is
// not set); empty when there is none.
std::string FindProgramOnPath(const std::string& name);

// Splits an argument text into arguments (blanks separate, double quotes group, a
// backslash before a double quote keeps the quote).
std::vector<std::string> SplitArguments(const std::string& arguments);

// Opens `file` without waiting; true when the process could be started.
bool ShellOpen(const std::string& file, const std::string& arguments);

// Processes the program's pending events, waiting for one at most `maxWaitMs`
// milliseconds; returns false when the program has been asked to quit.
using EventPump = std::function<bool(int maxWaitMs)>;

// The pump ShellOpenAndWait(file, arguments) uses; the player installs one that
// processes its window events and drops timer events while it waits. Without one, the
// wait blocks.
void SetShellWaitEventPump(EventPump pump);

// Opens `file` and waits until the started process ends, calling the installed event
// pump meanwhile so that the program's windows stay alive. Stops waiting early when
// the pump reports a quit request. False when the process could not be started.
bool ShellOpenAndWait(const std::string& file, const std::string& arguments);
bool ShellOpenAndWait(const std::string& file, const std::string& arguments, const EventPump& pump);
