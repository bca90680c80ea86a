/*
 * Replaces files by writing a temporary file in the same folder and renaming it over the target.
 * Replace resolves links, picks the mode, writes, syncs and renames; the rename within one folder
 * is what keeps readers from seeing a partial file. EnsureFileContent skips the write when the
 * content already matches.
 */
#include "util/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "util/path_text.h"

namespace {

// Where a write to `path` lands: the file a symbolic link names, else `path`.
std::string ResolvedTarget(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    // realpath fails for a file that does not exist yet; the path itself is then the target.
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        // Interrupted writes are retried, and a short write loops for the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Replace(const std::string& path, std::string_view bytes, mode_t mode, bool keepExistingMode) {
    const std::string target = ResolvedTarget(path);
    struct stat existing {};
    if (keepExistingMode && stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
    // A bare name gets "." as its folder, because FolderOf would return the name itself.
    const std::string folder = target.find('/') == std::string::npos ? std::string(".") : FolderOf(target);
    // e.g. "/d/a.txt" gives "/d/.a.txt.XXXXXX"; mkstemp creates the file and replaces the X's with
    // a unique suffix.
    std::string temporary = folder + "/." + FileNameOf(target) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    temporary = name.data();
    // fsync makes the data reach the disk before the name switches over.
    bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // close runs even after an earlier failure, and its own failure counts too.
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    return Replace(path, bytes, newFileMode, true);
}

bool EnsureFileContent(const std::string& path, std::string_view content, bool& changed) {
    std::string existing;
    changed = false;
    if (ReadWholeFile(path, existing) && existing == content) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    changed = ReplaceFile(path, content);
    return changed;
}

bool ReplaceFileWithCopy(const std::string& source, const std::string& destination, mode_t mode) {
    std::string bytes;
    return ReadWholeFile(source, bytes) && Replace(destination, bytes, mode, false);
}
