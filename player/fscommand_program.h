#pragma once
// The standalone player's "exec": only a program in the folder named "fscommand"
// beside the movie, named by a plain file name, started directly (no shell) and with
// no arguments.
#include <string>

namespace player {

// The program `name` would be, or an empty text when `name` is no plain file name
// (empty, ".", "..", a path separator, a NUL) or nothing executable of that name
// lies in movieFolder + "/fscommand".
std::string FSCommandProgram(const std::string& movieFolder, const std::string& name);

// Starts FSCommandProgram(movieFolder, name) without waiting for it; false when there
// is no such program or it could not be started.
bool StartFSCommandProgram(const std::string& movieFolder, const std::string& name);

}  // namespace player
