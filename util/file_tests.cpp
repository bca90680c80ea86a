/*
 * Tests paths with stat and lstat, and runs one process-wide, sorted folder search:
 * FindFirstByExtension starts it and FindNextByExtension walks it. All matching names are read
 * when the search starts, so later calls see that snapshot. Starting a new search discards the old
 * one, and running past the end resets it. Entries that are folders, or that have vanished since,
 * come back as empty texts and are not skipped.
 */
#include "util/file_tests.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "util/text_case.h"

namespace {

// The one search in progress: the matching names, taken when it started.
struct Search {
    std::string folder;
    std::vector<std::string> names;
    // Index of the next name to hand out; the first call already returns name 0, so it starts at
    // 1.
    std::size_t next = 0;
    bool active = false;
};

Search& CurrentSearch() {
    static Search search;
    return search;
}

std::string PathIfFile(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    return FileExists(path) ? path : std::string();
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a file counts as a file, while a dangling link
    // fails.
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow the link, so a dangling link still counts.
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::int32_t FileSize(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
    if (info.st_size > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(info.st_size);
}

std::string FindFirstByExtension(const std::string& folder, const std::string& extension) {
    Search& search = CurrentSearch();
    search = Search{};
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string tail = extension.empty() ? std::string() : "." + extension;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (tail.empty() || EndsWithIgnoringAsciiCase(name, tail)) search.names.push_back(name);
    }
    closedir(dir);
    if (search.names.empty()) return {};
    // Sorting gives a repeatable order; readdir's own order is unspecified.
    std::sort(search.names.begin(), search.names.end());
    search.folder = folder;
    search.active = true;
    search.next = 1;
    return PathIfFile(folder, search.names[0]);
}

std::string FindNextByExtension(bool& finished) {
    Search& search = CurrentSearch();
    if (!search.active || search.next >= search.names.size()) {
        search = Search{};
        finished = true;
        return {};
    }
    finished = false;
    return PathIfFile(search.folder, search.names[search.next++]);
}
