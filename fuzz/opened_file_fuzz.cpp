// Examines arbitrary bytes as a file named on the player's command line, as they are
// and with a standalone-player trailer after them: the kind must be told without a
// crash, and a movie found must lie inside the file and read back completely.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "payload/opened_file.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Workspace() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "opened-file-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return path;
}

void Check(const std::string& bytes) {
    const std::string path = (Workspace() / "file").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    OpenedFile file = ExamineOpenedFile(path);
    if (file.fileSize != bytes.size()) std::abort();
    if (file.movieOffset > file.fileSize || file.movieLength > file.fileSize - file.movieOffset) std::abort();
    std::string movie;
    bool hasMovie = file.kind == OpenedFileKind::Movie || file.kind == OpenedFileKind::StandaloneProjector;
    if (ReadOpenedMovie(path, file, movie) != hasMovie) std::abort();
    if (hasMovie && movie != bytes.substr(file.movieOffset, file.movieLength)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // The input as the movie of a standalone-player projector, and with a length taken
    // from its own first bytes (often past the start).
    std::uint32_t lengths[] = {static_cast<std::uint32_t>(size),
                               size >= 4
                                   ? static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                                static_cast<std::uint32_t>(data[3]) << 24)
                                   : 0u};
    for (std::uint32_t length : lengths) {
        std::string file = "program" + bytes + "\x56\x34\x12\xFA";
        for (int i = 0; i < 4; ++i) file += static_cast<char>((length >> (8 * i)) & 0xFF);
        Check(file);
    }
    return 0;
}
