#pragma once
#include <string>

// The folder of the file named on the player's command line, when that file is what
// plays (a movie or a standalone-player projector): the place its companion files,
// such as the "fscommand" folder, lie. Empty otherwise. Process-wide, set once at
// start-up.
const std::string& OpenedFileFolder();
void SetOpenedFileFolder(std::string folder);
