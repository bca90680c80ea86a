#include "player/support_file_opener.h"

#include <filesystem>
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
    for (auto folderIt = folder.begin(); folderIt != folder.end(); ++folderIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *folderIt) return false;
    }
    return fileIt != file.end();
}

bool OpenSupportFileSafely(const std::string& path, const std::string& workspace) {
    if (!IsInsideWorkspace(path, workspace)) return false;
    return ShellOpen(path, "");
}

}  // namespace player
