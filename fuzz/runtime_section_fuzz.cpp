// The launcher of a portable projector reading arbitrary bytes: first as a whole
// projector file (finding the runtime in front of the payload), then as a runtime
// section in a file whose trailer carries the right hash, so that the entry list and
// the unpacking into a private cache folder see every input. Both must fail cleanly,
// create nothing outside the cache folder and never leave a half-unpacked runtime
// under its final name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/runtime_cache.h"
#include "launcher/runtime_format.h"
#include "launcher/sha256.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Workspace() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "runtime-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("XDG_CACHE_HOME", (fs::path(pattern) / "cache").c_str(), 1);
        return fs::path(pattern);
    }();
    return path;
}

int ReadMemory(void* context, std::uint64_t offset, void* buffer, std::size_t size) {
    const auto* file = static_cast<const std::vector<std::uint8_t>*>(context);
    if (offset > file->size() || size > file->size() - offset) return -1;
    std::memcpy(buffer, file->data() + offset, size);
    return 0;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// launcher stand-in | section | runtime trailer | a container of one byte | payload trailer
std::vector<std::uint8_t> PortableFile(const std::uint8_t* section, std::size_t size) {
    std::vector<std::uint8_t> file(16, 0x7f);
    file.insert(file.end(), section, section + size);
    Sha256 hash;
    Sha256Start(&hash);
    Sha256Add(&hash, section, size);
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    Sha256Finish(&hash, digest);
    file.insert(file.end(), digest, digest + sizeof digest);
    PutLe(file, size, 8);
    const char* magic = RUNTIME_TRAILER_MAGIC;
    file.insert(file.end(), magic, magic + 8);
    file.push_back(0);
    PutLe(file, 1, 4);
    PutLe(file, RUNTIME_PAYLOAD_SIGNATURE, 4);
    return file;
}

// Every name in the cache stays inside it, and a folder under a final name (64
// hexadecimal digits) holds a runtime that checked out.
void CheckCache(const fs::path& cache, bool ready) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_symlink()) std::abort();
    fs::path runtimes = cache / RUNTIME_CACHE_FOLDER;
    for (fs::directory_iterator it(runtimes, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == ".lock") continue;
        bool finalName = it->path().filename().string().size() == 2 * SHA256_DIGEST_SIZE;
        if (!finalName) std::abort();  // an unpacking folder that was not cleaned up
        if (!ready) std::abort();      // a final folder although unpacking failed
    }
}

void Try(std::vector<std::uint8_t>& file) {
    RuntimeSource source = {ReadMemory, &file, file.size()};
    RuntimeLocation location;
    if (RuntimeLocate(&source, &location) != RUNTIME_OK) return;
    if (RuntimeVerifyHash(&source, &location) != RUNTIME_OK) return;
    fs::path cache = Workspace() / "cache";
    char folder[PATH_MAX], message[2 * PATH_MAX];
    bool ready = RuntimeCacheReady(&source, &location, folder, message, sizeof message) == 0;
    CheckCache(cache, ready);
    // A second start finds what the first one left.
    if (ready && RuntimeCacheReady(&source, &location, folder, message, sizeof message) != 0) std::abort();
    fs::remove_all(cache);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Workspace();
    std::vector<std::uint8_t> whole(data, data + size);
    Try(whole);
    std::vector<std::uint8_t> portable = PortableFile(data, size);
    Try(portable);
    return 0;
}
