/*
 * Resolves the user's folders from the XDG variables and HOME, and a private work folder for each
 * run below the data folder. The chosen work folder and the preview counter are state shared by
 * the whole process. The first WorkFolder call draws and creates the folder; later calls reuse it
 * and recreate it if it has gone. The subfolder getters create their folder on every call.
 * ForgetWorkFolder clears the state, so the next call draws a new name.
 */
#include "util/work_folders.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "util/file_tests.h"
#include "util/path_text.h"
#include "util/pseudo_random.h"

namespace {

constexpr const char* kBaseFolderName = "Velviewer";
// Attempts to find a free run name before the last drawn one is taken as it is.
constexpr int kWorkFolderDraws = 1000;

// Empty until chosen. It also stays empty when no base folder exists, so each WorkFolder call
// tries again.
std::string chosenWorkFolder;
// Advanced by NextPreviewPath and reset by ForgetWorkFolder.
int previewCounter = 0;

// Set by the launcher of a portable projector (launcher/portable_environment.h).
constexpr const char* kPortableFileVariable = "PROJECTOR_PORTABLE_FILE";
constexpr const char* kPortablePlayerVariable = "PROJECTOR_PORTABLE_PLAYER";

// An unset variable and an empty one both give an empty text.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() { return Environment("HOME"); }

void CreateFolder(const std::string& path) {
    // The mkdir result is ignored; 0700 keeps the folder to its owner.
    if (!path.empty() && !FolderExists(path)) mkdir(path.c_str(), 0700);
}

// Creates `path` and the folders above it that are missing.
void CreateFolderPath(const std::string& path) {
    // The search starts at index 1 so that the leading '/' does not yield an empty prefix.
    // "/a/b/c" creates "/a", then "/a/b", then "/a/b/c".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        CreateFolder(path.substr(0, slash));
    CreateFolder(path);
}

// A folder from user-dirs.dirs (e.g. XDG_DOCUMENTS_DIR="$HOME/Documents"); when it is
// not configured, ~/fallbackName if that exists, else the home folder.
std::string UserDirectory(const std::string& key, const std::string& fallbackName) {
    std::string home = HomeFolder();
    std::ifstream dirs(ConfigFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        // The key is matched only at the start of the line, followed by '='.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: "$HOME/Documents" becomes the home folder plus
        // "/Documents".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A relative value is ignored, and the search goes on to later lines.
        if (!value.empty() && value.front() == '/') return value;
    }
    if (home.empty()) return {};
    std::string fallback = home + "/" + fallbackName;
    return FolderExists(fallback) ? fallback : home;
}

std::string BaseFolder() {
    std::string data = ApplicationDataFolder();
    if (data.empty()) return {};
    std::string base = data + "/" + kBaseFolderName;
    CreateFolderPath(base);
    return base;
}

// Separate statements fix the draw order. If the first draw is 12 and the second 345, the name is
// "34512".
std::string DrawRunName() {
    int first = PseudoRandom();
    int second = PseudoRandom();
    return std::to_string(second) + std::to_string(first);
}

// Draws run names until one can be created exclusively; another running instance
// may hold a name already.
std::string ChooseWorkFolder() {
    std::string base = BaseFolder();
    if (base.empty()) return {};
    std::string path;
    for (int attempt = 0; attempt < kWorkFolderDraws; ++attempt) {
        path = base + "/" + DrawRunName();
        // The loop stops when mkdir succeeds or fails for any reason other than EEXIST. After 1000
        // collisions, the last drawn path is returned even though another run holds it.
        if (mkdir(path.c_str(), 0700) == 0 || errno != EEXIST) break;
    }
    return path;
}

std::string SubFolder(const std::string& parent, const char* name) {
    if (parent.empty()) return {};
    std::string path = parent + "/" + name;
    CreateFolder(path);
    return path;
}

}  // namespace

std::string WorkFolder() {
    // A folder chosen earlier is recreated, along with its parents, in case something deleted it.
    if (chosenWorkFolder.empty())
        chosenWorkFolder = ChooseWorkFolder();
    else
        CreateFolderPath(chosenWorkFolder);
    return chosenWorkFolder;
}

std::string WorkspaceFolder() { return SubFolder(WorkFolder(), "Workspace"); }
std::string ScratchFolder() { return SubFolder(WorkFolder(), "Scratch"); }
std::string PluginFolder() { return SubFolder(WorkspaceFolder(), "FSCommandDLL"); }

std::string ProgramPath() {
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink does not terminate its result. A length that fills the buffer may be cut short, so
    // it gives an empty text instead.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    // A portable projector runs the player unpacked in the cache; the file the user
    // started, which carries the payload, is named by the launcher for that player only.
    std::string portableFile = Environment(kPortableFileVariable);
    // The launcher's file counts only when its path is absolute and the running file is exactly
    // the one named as the player.
    if (!portableFile.empty() && portableFile.front() == '/' && Environment(kPortablePlayerVariable) == path)
        return portableFile;
    return path;
}

std::string ProgramFolder() {
    std::string path = ProgramPath();
    return path.empty() ? std::string() : FolderOf(path);
}

std::string ApplicationDataFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    // As with the config folder, a relative value is ignored and the default is used.
    if (!data.empty() && data.front() == '/') return data;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string ConfigFolder() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return config;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string PersonalFolder() { return UserDirectory("XDG_DOCUMENTS_DIR", "Documents"); }
std::string DesktopFolder() { return UserDirectory("XDG_DESKTOP_DIR", "Desktop"); }

std::string StartMenuFolder() {
    std::string data = ApplicationDataFolder();
    return data.empty() ? std::string() : data + "/applications";
}

std::string ProgramFilesFolder() {
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/opt";
}

// The counter is post-incremented, so the first call gives prev0.swf, then prev1.swf.
std::string NextPreviewPath() { return WorkFolder() + "/prev" + std::to_string(previewCounter++) + ".swf"; }

void RemoveFolderContents(const std::string& path) {
    // This keeps very short paths such as "/" and the empty text from being emptied.
    if (path.size() < 4) return;
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = path + "/" + name;
        struct stat info {};
        // lstat does not follow links, so a link to a folder is not S_ISDIR and is unlinked, not
        // entered.
        if (lstat(child.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // Contents go first, depth first, because rmdir only removes empty folders.
            RemoveFolderContents(child);
            rmdir(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
    closedir(dir);
}

void RemoveWorkFolder() {
    // When no folder has been chosen yet, this draws and creates one only to remove it. The chosen
    // name stays set, so a later WorkFolder call recreates the same path.
    std::string work = WorkFolder();
    if (work.empty()) return;
    RemoveFolderContents(work);
    rmdir(work.c_str());
}

void ForgetWorkFolder() {
    // The next WorkFolder call draws a fresh name, and previews start again at prev0.swf.
    chosenWorkFolder.clear();
    previewCounter = 0;
}
