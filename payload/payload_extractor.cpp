/*
 * Extracts the container appended to a program file, and writes a copy of a program with only its
 * container's run type changed. Extract copies everything from the container's start to the end of
 * the file into kPayloadCopyName in the target folder, then reads the container from that copy.
 * WriteWithRunType copies the program byte for byte around the four run-type bytes that follow
 * header word 1.
 */
#include "payload/payload_extractor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "payload/archive_reader.h"
#include "payload/container.h"

namespace {

constexpr std::size_t kCopyBlock = 50000;
constexpr const char* kPayloadCopyName = "pts.dat";
constexpr std::uint64_t kRunTypeOffset = 4;  // after header word 1
constexpr std::uint64_t kRunTypeBytes = 4;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Copies from the current position of `from` to `to` in fixed blocks, until `count`
// bytes are copied or (count absent) until a read returns no bytes.
bool CopyBlocks(std::FILE* from, std::FILE* to, std::uint64_t count = UINT64_MAX) {
    // With count at UINT64_MAX the copy ends at the first empty read and succeeds only if that
    // read hit the end of the file rather than an error; a bounded copy that runs short fails.
    std::vector<char> block(kCopyBlock);
    while (count > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, block.size()));
        std::size_t got = std::fread(block.data(), 1, want, from);
        if (got == 0) return count == UINT64_MAX && !std::ferror(from);
        if (std::fwrite(block.data(), 1, got, to) != got) return false;
        if (count != UINT64_MAX) count -= got;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // Device and inode identify the file whatever path names it, so two different paths to one
    // file compare equal.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

bool CPayloadExtractor::Extract(const std::string& programPath, const std::string& folder,
                                RunType& runType) const {
    PayloadLocation location;
    if (!LocatePayload(programPath, location)) return false;

    std::string copyPath = folder + "/" + kPayloadCopyName;
    {
        File program(std::fopen(programPath.c_str(), "rb"));
        File copy(std::fopen(copyPath.c_str(), "wb"));
        if (!copy) {
            std::remove(copyPath.c_str());
            return false;
        }
        if (!program || fseeko(program.get(), static_cast<off_t>(location.containerStart), SEEK_SET) != 0)
            return false;
        bool copied = CopyBlocks(program.get(), copy.get());
        if (std::fclose(copy.release()) != 0 || !copied) return false;
    }

    // The reader is limited to containerLength bytes, so the trailer copied at the end is not read
    // as container data.
    ArchiveReader container(copyPath, 0, location.containerLength);
    if (!container) return false;
    return ExtractContainer(container, folder, runType);
}

bool CPayloadExtractor::WriteWithRunType(const std::string& sourcePath, const std::string& destinationPath,
                                         RunType runType) const {
    PayloadLocation location;
    if (!LocatePayload(sourcePath, location)) return false;
    if (location.containerLength < kRunTypeOffset + kRunTypeBytes) return false;
    // Opening the destination with "wb" would truncate the source before it is read, so writing
    // onto the same file is refused.
    if (SameFile(sourcePath, destinationPath)) return false;

    File source(std::fopen(sourcePath.c_str(), "rb"));
    if (!source) return false;
    File destination(std::fopen(destinationPath.c_str(), "wb"));
    if (!destination) return false;

    auto type = static_cast<std::uint32_t>(runType);
    unsigned char typeBytes[kRunTypeBytes] = {
        static_cast<unsigned char>(type), static_cast<unsigned char>(type >> 8),
        static_cast<unsigned char>(type >> 16), static_cast<unsigned char>(type >> 24)};
    // Example: a container starting at 792 has its run type at 796. 796 bytes are copied, the new
    // 4 bytes written, the source moved to 800, and the remaining fileSize - 800 bytes copied.
    std::uint64_t runTypeAt = location.containerStart + kRunTypeOffset;
    bool ok = CopyBlocks(source.get(), destination.get(), runTypeAt) &&
              std::fwrite(typeBytes, 1, sizeof typeBytes, destination.get()) == sizeof typeBytes &&
              fseeko(source.get(), static_cast<off_t>(runTypeAt + kRunTypeBytes), SEEK_SET) == 0 &&
              CopyBlocks(source.get(), destination.get(), location.fileSize - runTypeAt - kRunTypeBytes);
    struct stat info {};
    if (ok && fstat(fileno(source.get()), &info) == 0)
        fchmod(fileno(destination.get()), info.st_mode & 07777);
    // The close result counts because buffered bytes are written out then; any failure removes the
    // partial destination.
    if (std::fclose(destination.release()) != 0) ok = false;
    if (!ok) std::remove(destinationPath.c_str());
    return ok;
}
