/*
 * Classifies a file named for opening as a movie, a projector of either kind, or one of several
 * failures, and reads the movie bytes of the kinds that hold one. ExamineOpenedFile first checks
 * existence, type, readability and size. It then tries the standalone trailer, the container
 * trailer found by LocatePayload, and the movie signature at the start. The OpenedFile it returns
 * carries the offset and length that ReadOpenedMovie later reads, and OpenedFileProblem turns a
 * failure kind into a message.
 */
#include "payload/opened_file.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "payload/container.h"
#include "util/swf_header.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Words are assembled low byte first, the order of both trailer words.
std::uint32_t LittleEndianWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool ReadAt(std::FILE* f, std::uint64_t offset, std::span<std::uint8_t> into) {
    if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    // A short read counts as failure, so a file that ends early never passes a check.
    return std::fread(into.data(), 1, into.size(), f) == into.size();
}

bool StartsWithMovieSignature(std::FILE* f, std::uint64_t offset, std::uint64_t length) {
    // A part shorter than the signature cannot start a movie and is not read.
    if (length < kSwfSignatureBytes) return false;
    std::array<std::uint8_t, kSwfSignatureBytes> head{};
    SwfHeader header;
    return ReadAt(f, offset, head) && ReadSwfSignature(head, header);
}

}  // namespace

OpenedFile ExamineOpenedFile(const std::string& path) {
    OpenedFile result;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        result.kind = OpenedFileKind::Missing;
        return result;
    }
    if (std::filesystem::is_directory(status)) {
        result.kind = OpenedFileKind::Folder;
        return result;
    }
    // This stream serves the trailer and signature reads; LocatePayload reads the file by its path
    // on its own.
    File f(std::fopen(path.c_str(), "rb"));
    if (!f || fseeko(f.get(), 0, SEEK_END) != 0) {
        result.kind = OpenedFileKind::Unreadable;
        return result;
    }
    // The size comes from seeking to the end and asking ftello; a negative answer also counts as
    // unreadable.
    off_t size = ftello(f.get());
    if (size < 0) {
        result.kind = OpenedFileKind::Unreadable;
        return result;
    }
    result.fileSize = static_cast<std::uint64_t>(size);
    if (result.fileSize == 0) {
        result.kind = OpenedFileKind::Empty;
        return result;
    }
    // A standalone trailer that frames a movie wins over the rest; its damaged forms
    // are told only when the file is nothing else either.
    OpenedFileKind standalone = OpenedFileKind::Unrecognised;
    std::array<std::uint8_t, kStandaloneTrailerSize> trailer{};
    std::uint64_t length = 0;
    std::uint64_t before = 0;
    if (result.fileSize >= kStandaloneTrailerSize &&
        ReadAt(f.get(), result.fileSize - kStandaloneTrailerSize, trailer) &&
        LittleEndianWord(trailer.data()) == kStandaloneMovieSignature) {
        // Example: in a 5000-byte file whose trailer announces 3000, the trailer starts at 4992
        // and the movie occupies bytes 1992 to 4991.
        length = LittleEndianWord(trailer.data() + 4);
        before = result.fileSize - kStandaloneTrailerSize;
        // The comparison runs before the subtraction, so before - length cannot wrap below zero.
        if (length > before)
            standalone = OpenedFileKind::MovieLengthOutside;
        else if (!StartsWithMovieSignature(f.get(), before - length, length))
            standalone = OpenedFileKind::NotAMovie;
        else
            standalone = OpenedFileKind::StandaloneProjector;
    }
    if (standalone != OpenedFileKind::StandaloneProjector) {
        PayloadLocation location;
        // The container trailer is tried before the start signature; when neither matches, the
        // standalone verdict stands, which is Unrecognised if there was no trailer.
        if (LocatePayload(path, location)) {
            result.kind = OpenedFileKind::Projector;
        } else if (StartsWithMovieSignature(f.get(), 0, result.fileSize)) {
            result.kind = OpenedFileKind::Movie;
            // A plain movie is the whole file, and movieOffset keeps its default of 0.
            result.movieLength = result.fileSize;
        } else {
            result.kind = standalone;
        }
        return result;
    }
    result.kind = OpenedFileKind::StandaloneProjector;
    result.movieOffset = before - length;
    result.movieLength = length;
    return result;
}

bool IsOpenable(OpenedFileKind kind) {
    return kind == OpenedFileKind::Movie || kind == OpenedFileKind::Projector ||
           kind == OpenedFileKind::StandaloneProjector;
}

std::string OpenedFileProblem(const std::string& path, OpenedFileKind kind) {
    const std::string name = "\"" + path + "\"";
    switch (kind) {
    case OpenedFileKind::Movie:
    case OpenedFileKind::Projector:
    case OpenedFileKind::StandaloneProjector: return {};
    case OpenedFileKind::Missing: return "Cannot open " + name + ": there is no such file.";
    case OpenedFileKind::Folder: return "Cannot open " + name + ": it is a folder, not a file.";
    case OpenedFileKind::Unreadable: return "Cannot open " + name + ": the file cannot be read.";
    case OpenedFileKind::Empty: return "Cannot open " + name + ": the file is empty.";
    case OpenedFileKind::Unrecognised:
        return "Cannot open " + name + ": it is neither a Flash movie nor a projector.";
    case OpenedFileKind::MovieLengthOutside:
        return "Cannot open " + name +
               ": the length of the movie appended to it reaches before the start of the file.";
    case OpenedFileKind::NotAMovie:
        return "Cannot open " + name + ": the data appended to it is not a Flash movie.";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "Cannot open " + name + ".";
}

bool ReadOpenedMovie(const std::string& path, const OpenedFile& file, std::string& bytes) {
    if (file.kind != OpenedFileKind::Movie && file.kind != OpenedFileKind::StandaloneProjector) return false;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    // The string is sized first and filled in place; a failed read clears it again, so no partial
    // movie is returned.
    bytes.assign(file.movieLength, '\0');
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    if (!ReadAt(f.get(), file.movieOffset, std::span(data, bytes.size()))) {
        bytes.clear();
        return false;
    }
    return true;
}
