#pragma once
// Files a movie loads by address (imported libraries, loaded movies, variables, XML)
// come from one local folder tree only: the folder of the first movie. An address is
// a relative path or a file: URL; it may not leave the tree (after ".." and symbolic
// links are followed), and any other scheme (http:, https:, ...) is refused.
#include <filesystem>
#include <optional>
#include <string>

namespace flash {

class LocalFiles {
public:
    LocalFiles() = default;  // refuses every address
    explicit LocalFiles(const std::filesystem::path& folder);

    // The file an address names inside the tree; nothing when refused or missing.
    std::optional<std::filesystem::path> Resolve(const std::string& url) const;
    // An address with a scheme other than file: (one of the network), which is never read.
    static bool IsRemote(const std::string& url);
    // The file: URL of an absolute path ("file:///folder/movie.swf"), with every byte
    // other than letters, digits, "/" and "-._~" written as %XX.
    static std::string FileUrl(const std::filesystem::path& path);
    // The whole file, when it resolves and holds at most `maxBytes`.
    std::optional<std::string> Read(const std::string& url, std::size_t maxBytes) const;

private:
    std::filesystem::path folder_;  // canonical; empty: nothing is readable
};

}  // namespace flash
