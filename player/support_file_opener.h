#pragma once
// Opening a project's support file at a movie's request. A movie only chooses a
// support file by name; the file opened must be a regular file inside the Workspace
// folder the project was unpacked into, and it is opened without arguments, so that
// no name a movie sends (and no path a damaged project holds) can make the player
// start anything else.
#include <string>

namespace player {

// True when `path` names a regular file inside `workspace` (after resolving "..",
// symbolic links and the like).
bool IsInsideWorkspace(const std::string& path, const std::string& workspace);

// Support files are unpacked without permissions of their own. One that is a program
// by its content (an ELF file, or a script that starts with "#!") gets the owner's
// execute permission, so that it starts as a program instead of going to the desktop's
// default handler. True when the file is such a program.
bool MarkProgramExecutable(const std::string& path);

// Opens the file with the desktop's "open" when it is inside the workspace (a program
// among the support files runs); false when it is not, or the open was refused.
bool OpenSupportFileSafely(const std::string& path, const std::string& workspace);

}  // namespace player
