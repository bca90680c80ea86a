/*
 * Scans the base folder once and, for each digits-only sub-folder that is a real directory and not
 * the caller's own, tries its FolderLock without waiting. Getting the lock shows that no run holds
 * the folder, and only then is the folder removed.
 */
#include "platform/abandoned_work_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/folder_lock.h"

namespace fs = std::filesystem;

bool IsRunFolderName(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static bool SameFolder(const fs::path& a, const std::string& b) {
    std::error_code ec;
    return !b.empty() && fs::equivalent(a, fs::path(b), ec);
}

int RemoveAbandonedWorkFolders(const std::string& baseFolder, const std::string& ownFolder) {
    std::error_code ec;
    fs::directory_iterator it(baseFolder, ec);
    if (ec) return 0;
    int removed = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path folder = it->path();
        if (!IsRunFolderName(folder.filename().string())) continue;
        // The symbolic-link test comes first because is_directory follows links, so a link to a
        // folder elsewhere is never removed.
        if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
        if (SameFolder(folder, ownFolder)) continue;
        FolderLock lock;
        if (!lock.TryLock(folder.string())) continue;  // a live run holds it
        std::error_code removeError;
        if (fs::remove_all(folder, removeError) != static_cast<std::uintmax_t>(-1) && !removeError) ++removed;
    }
    return removed;
}
