#include "flash/local_files.h"

#include <cctype>
#include <fstream>
#include <system_error>

#include "flash/query_string.h"
#include "util/text_case.h"

namespace flash {
namespace fs = std::filesystem;

namespace {

// The path part of an address: without query or fragment, "file:" taken off, %XX
// decoded, backslashes as slashes. Nothing for an address with another scheme.
std::optional<std::string> LocalPart(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (StartsWithIgnoringAsciiCase(path, "file:")) {
        path = path.substr(5);
        // file://host/path: only an empty host or "localhost" is this machine.
        if (path.rfind("//", 0) == 0) {
            std::size_t slash = path.find('/', 2);
            std::string host = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (!host.empty() && !EqualsIgnoringAsciiCase(host, "localhost")) return std::nullopt;
            path = slash == std::string::npos ? std::string() : path.substr(slash);
        }
    } else {
        // A scheme is letters, digits, '+', '-' or '.' before the first ':'.
        std::size_t colon = path.find(':');
        if (colon != std::string::npos && path.find_first_of("/\\") > colon) return std::nullopt;
    }
    path = UrlDecode(path);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

bool InsideTree(const fs::path& folder, const fs::path& file) {
    auto f = folder.begin();
    auto p = file.begin();
    for (; f != folder.end(); ++f, ++p)
        if (p == file.end() || *f != *p) return false;
    return p != file.end();
}

}  // namespace

LocalFiles::LocalFiles(const fs::path& folder) {
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (!error && fs::is_directory(canonical, error)) folder_ = canonical;
}

std::optional<fs::path> LocalFiles::Resolve(const std::string& url) const {
    if (folder_.empty()) return std::nullopt;
    std::optional<std::string> local = LocalPart(url);
    if (!local) return std::nullopt;
    fs::path path(*local);
    if (path.is_relative()) path = folder_ / path;
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);  // follows "..", "." and links
    if (error || !InsideTree(folder_, canonical) || !fs::is_regular_file(canonical, error) || error)
        return std::nullopt;
    return canonical;
}

bool LocalFiles::IsRemote(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (StartsWithIgnoringAsciiCase(path, "file:")) return false;
    std::size_t colon = path.find(':');
    return colon != std::string::npos && path.find_first_of("/\\") > colon;
}

std::string LocalFiles::FileUrl(const fs::path& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.generic_string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::optional<std::string> LocalFiles::Read(const std::string& url, std::size_t maxBytes) const {
    std::optional<fs::path> path = Resolve(url);
    if (!path) return std::nullopt;
    std::error_code error;
    auto size = fs::file_size(*path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    std::string bytes(std::size_t(size), '\0');
    if (!in.read(bytes.data(), std::streamsize(size))) return std::nullopt;
    return bytes;
}

}  // namespace flash
