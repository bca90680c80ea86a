#pragma once
#include <string>

// The per-user folders and the private work folder of a run.
//
//   base folder   ApplicationDataFolder() + "/Velviewer"
//   work folder   base folder + "/" + run name (two pseudo-random numbers, the second
//                 draw first), created exclusively: a name already taken by another
//                 run is drawn again; kept for the rest of the process
//   Workspace     work folder + "/Workspace"   (embedded files of the project)
//   Scratch       work folder + "/Scratch"     (temporary copies)
//   plug-ins      Workspace + "/FSCommandDLL"
//
// Each folder is created on request when it does not exist; a folder that cannot be
// created is reported by nothing (later file creations in it fail). Every function
// returns an empty text when the platform cannot say.

std::string WorkFolder();
std::string WorkspaceFolder();
std::string ScratchFolder();
std::string PluginFolder();

// Full path of the running program file, and its folder. For the player of a portable
// projector, started from the runtime cache by the projector's launcher, that is the
// projector file the launcher names (PROJECTOR_PORTABLE_FILE), as long as the running
// file is the one it names as the player (PROJECTOR_PORTABLE_PLAYER).
std::string ProgramPath();
std::string ProgramFolder();

// Well-known folders of the user: $XDG_DATA_HOME (default ~/.local/share);
// $XDG_CONFIG_HOME (default ~/.config); the XDG
// documents and desktop folders (user-dirs.dirs, default ~/Documents and ~/Desktop);
// $XDG_DATA_HOME/applications for the start menu; ~/.local/opt for programs.
std::string ApplicationDataFolder();
std::string ConfigFolder();
std::string PersonalFolder();
std::string DesktopFolder();
std::string StartMenuFolder();
std::string ProgramFilesFolder();

// WorkFolder() + "/prev" + counter + ".swf"; the counter starts at 0 and grows by
// one with every call.
std::string NextPreviewPath();

// Deletes every file and sub-folder below `path`, leaving `path` itself; does nothing
// when `path` has fewer than 4 characters. Failures are ignored and the removal goes
// on. Symbolic links are removed as links; what they point to is left alone.
void RemoveFolderContents(const std::string& path);
// Removes the work folder and everything in it (exit processing).
void RemoveWorkFolder();

// Forgets the chosen work folder and the preview counter, as at the start of a new
// process (for tests that need a second run inside one process).
void ForgetWorkFolder();
