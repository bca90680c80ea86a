/*
 * Finds the container appended to a program file, reads and writes its header, and extracts,
 * skips, lists or builds its zlib blobs. LocatePayload reads the 8-byte trailer at the end of the
 * file. An ArchiveReader placed at the container then lets ExtractContainer or ListContainer walk
 * the entries in order, each a name followed by one blob. Extraction streams each blob into a
 * PartialFile, so a target name receives a file only once its blob has fully inflated. Every
 * outcome except Damaged leaves the reader at the next entry.
 */
#include "payload/container.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "util/bounded_inflate.h"

namespace {

constexpr std::uint64_t kBlobSizeBytes = 4;

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A file that is written under a temporary name in the target's folder and appears
// under the target's name only when committed; removed otherwise.
class PartialFile {
public:
    explicit PartialFile(const std::string& target) : target_(target) {
        static std::atomic<unsigned> counter{0};
        // The temporary file lives in the target's folder so that the rename in Commit stays on
        // one filesystem; a target without a slash uses the current folder.
        std::size_t slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
        // The process id and a counter shared by all instances keep temporary names distinct, and
        // O_EXCL refuses to reuse a file that is already there.
        temp_ = folder + "/.pj-partial-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    ~PartialFile() {
        if (fd_ >= 0) close(fd_);
        if (!committed_) unlink(temp_.c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    bool Opened() const { return fd_ >= 0; }

    bool Write(const std::uint8_t* data, std::size_t count) {
        // write may accept fewer bytes than asked, so the loop continues from where it stopped; an
        // error or a zero-byte write ends it with false.
        while (count > 0) {
            ssize_t written = ::write(fd_, data, count);
            if (written <= 0) return false;
            data += written;
            count -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool Commit() {
        bool ok = close(fd_) == 0;
        fd_ = -1;
        if (ok && rename(temp_.c_str(), target_.c_str()) == 0) committed_ = true;
        return committed_;
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Inflates the zlib stream of `streamBytes` bytes from `in` into `path`, writing no
// more than `size` bytes. The rest of the blob is consumed in every case but damage.
BlobOutcome InflateIntoFile(ArchiveReader& in, std::uint64_t streamBytes, std::uint32_t size,
                            const std::string& path) {
    PartialFile file(path);
    if (!file.Opened()) return in.Skip(streamBytes) ? BlobOutcome::NotWritable : BlobOutcome::Damaged;
    std::uint64_t left = streamBytes;
    // Reads are capped at the bytes left in the stream, so the inflater never reads into the next
    // entry.
    auto read = [&](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.Read(buffer.first(take))) return std::nullopt;
        left -= take;
        return take;
    };
    auto write = [&](std::span<const std::uint8_t> bytes) { return file.Write(bytes.data(), bytes.size()); };
    switch (InflateToSink(streamBytes, read, write, size)) {
    case InflateStatus::Complete: return file.Commit() ? BlobOutcome::Written : BlobOutcome::NotWritable;
    case InflateStatus::ReadFailed: return BlobOutcome::Damaged;
    // After a failed write, the unread rest of the stream is skipped so the reader stays at the
    // next entry; only a failed skip makes the container Damaged.
    case InflateStatus::WriteFailed: return in.Skip(left) ? BlobOutcome::NotWritable : BlobOutcome::Damaged;
    default: return in.Skip(left) ? BlobOutcome::NotDecompressed : BlobOutcome::Damaged;
    }
}

}  // namespace

bool LocatePayload(const std::string& programPath, PayloadLocation& location) {
    struct stat info {};
    if (stat(programPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (size < kTrailerSize) return false;
    ArchiveReader in(programPath, size - kTrailerSize, kTrailerSize);
    std::int32_t length = in.Int32();
    std::uint32_t signature = static_cast<std::uint32_t>(in.Int32());
    if (!in || signature != kPayloadSignature) return false;
    if (length <= 0 || static_cast<std::uint64_t>(length) + kTrailerSize > size) return false;
    location.fileSize = size;
    location.containerLength = static_cast<std::uint64_t>(length);
    // Example: a 1000-byte file whose trailer announces L = 200 has its container at 1000 - 200 -
    // 8 = 792.
    location.containerStart = size - location.containerLength - kTrailerSize;
    return true;
}

bool ReadContainerHeader(ArchiveReader& in, ContainerHeader& header) {
    header.headerWord = in.Int32();
    header.runType = static_cast<RunType>(in.Int32());
    header.entryCount = in.Int32();
    return static_cast<bool>(in);
}

void WriteContainerHeader(ArchiveWriter& out, const ContainerHeader& header) {
    out.Int32(header.headerWord);
    out.Int32(static_cast<std::int32_t>(header.runType));
    out.Int32(header.entryCount);
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end the set before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

BlobOutcome ExtractBlob(ArchiveReader& in, const std::string& path) {
    std::uint64_t count = in.BlockCount();
    if (!in) return BlobOutcome::Damaged;
    // A block too short to hold the size cannot be a blob. It is skipped and reported as not
    // decompressed, so extraction can go on.
    if (count < kBlobSizeBytes) return in.Skip(count) ? BlobOutcome::NotDecompressed : BlobOutcome::Damaged;
    std::uint8_t sizeBytes[kBlobSizeBytes];
    in.Read(sizeBytes);
    std::uint32_t size = LittleEndian32(sizeBytes);
    return InflateIntoFile(in, count - kBlobSizeBytes, size, path);
}

bool SkipBlob(ArchiveReader& in, std::uint32_t& uncompressedSize) {
    std::uint64_t count = in.BlockCount();
    uncompressedSize = 0;
    if (count >= kBlobSizeBytes) {
        std::uint8_t sizeBytes[kBlobSizeBytes];
        in.Read(sizeBytes);
        uncompressedSize = LittleEndian32(sizeBytes);
        count -= kBlobSizeBytes;
    }
    in.Skip(count);
    return static_cast<bool>(in);
}

bool DecompressBlob(std::vector<std::uint8_t>& block) {
    if (block.size() < kBlobSizeBytes) return false;
    std::uint32_t size = LittleEndian32(block.data());
    std::vector<std::uint8_t> output;
    // The block is in memory already; its announced size is the only bound it has.
    if (InflateBounded(std::span(block).subspan(kBlobSizeBytes), size, size, output) !=
        InflateStatus::Complete)
        return false;
    block = std::move(output);
    return true;
}

void WriteBlob(ArchiveWriter& out, std::span<const std::uint8_t> data) {
    // compressBound gives the worst-case packed size. compress2 then lowers bound to the bytes it
    // produced, which sizes both the count prefix and the final write.
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, data.data(), static_cast<uLong>(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        out.Fail();
        return;
    }
    out.BlockCount(kBlobSizeBytes + bound);
    auto size = static_cast<std::uint32_t>(data.size());
    // The size is written low byte first, the order in which LittleEndian32 reads it back.
    std::uint8_t sizeBytes[kBlobSizeBytes] = {
        static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
        static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    out.Write(sizeBytes);
    out.Write(std::span(packed.data(), bound));
}

bool ExtractContainer(ArchiveReader& in, const std::string& folder, RunType& runType) {
    // The header is read item by item rather than through ReadContainerHeader, so runType is set
    // even when the entry count that follows is missing.
    in.Int32();  // header word 1, not interpreted
    std::int32_t type = in.Int32();
    if (!in) return false;
    runType = static_cast<RunType>(type);
    std::int32_t count = in.Int32();
    if (!in || count < 0) return false;
    bool result = true;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = in.String();
        if (!in) return false;
        // The blob of an unsafe name is still skipped so the following entries stay readable; such
        // an entry only turns the result false.
        if (!IsPlainFileName(name)) {
            std::uint32_t ignored = 0;
            if (!SkipBlob(in, ignored)) return false;
            result = false;
            continue;
        }
        BlobOutcome outcome = ExtractBlob(in, folder + "/" + name);
        // Damaged leaves the reader inside the blob, so no later entry can be found and extraction
        // stops.
        if (outcome == BlobOutcome::Damaged) return false;
        if (outcome != BlobOutcome::Written) result = false;
    }
    return result;
}

bool ListContainer(ArchiveReader& in, ContainerHeader& header, std::vector<ContainerEntry>& entries) {
    if (!ReadContainerHeader(in, header) || header.entryCount < 0) return false;
    entries.clear();
    for (std::int32_t i = 0; i < header.entryCount; ++i) {
        ContainerEntry entry;
        entry.name = in.String();
        // The position is taken after the name, so storedSize counts the block's count prefix and
        // its data.
        std::uint64_t before = in.Position();
        if (!in || !SkipBlob(in, entry.size)) return false;
        entry.storedSize = in.Position() - before;
        entries.push_back(std::move(entry));
    }
    return true;
}
