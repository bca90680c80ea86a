/*
 * Opens a support file only when its canonical path lies inside the canonical workspace. Before
 * opening, the owner gets execute permission if the file's leading bytes mark it as a program; the
 * result of that marking is ignored.
 */
#include "player/support_file_opener.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "util/shell_open.h"

namespace player {

bool IsInsideWorkspace(const std::string& path, const std::string& workspace) {
    namespace fs = std::filesystem;
    if (path.empty() || workspace.empty()) return false;
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error || !fs::is_regular_file(file, error)) return false;
    const fs::path folder = fs::canonical(workspace, error);
    if (error) return false;
    auto fileIt = file.begin();
    // Whole path components are compared, so /w/a passes for workspace /w but /wx/a does not, as
    // it would by string prefix.
    for (auto folderIt = folder.begin(); folderIt != folder.end(); ++folderIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *folderIt) return false;
    }
    // At least one component must follow, so the workspace itself never counts.
    return fileIt != file.end();
}

bool MarkProgramExecutable(const std::string& path) {
    namespace fs = std::filesystem;
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(magic, sizeof magic);
    const std::streamsize read = in.gcount();
    const bool elf = read == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
    const bool script = read >= 2 && magic[0] == '#' && magic[1] == '!';
    if (!elf && !script) return false;
    std::error_code error;
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add, error);
    return !error;
}

bool OpenSupportFileSafely(const std::string& path, const std::string& workspace) {
    if (!IsInsideWorkspace(path, workspace)) return false;
    MarkProgramExecutable(path);
    return ShellOpen(path, "");
}

}  // namespace player
