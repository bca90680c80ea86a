/*
 * Checks how ExamineOpenedFile sorts a file on disk into an OpenedFileKind, where it says the
 * movie lies, and that ReadOpenedMovie and OpenedFileProblem agree with that result. Each case
 * writes its bytes to one temporary path, examines it, and compares kind, file size, movie offset
 * and length. The standalone cases are laid out as program bytes, then a movie, then an eight-byte
 * trailer whose length field gives the movie's size. Further tests cover folders, missing paths
 * and a file with no permissions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "builders/swf_builder.h"
#include "payload/opened_file.h"
#include "tests/support/payload_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Twenty-three bytes put ahead of the movie in the standalone cases; its size is the movie offset
// those cases expect.
const std::string kProgram = std::string(
    "\x7f"
    "ELF some program bytes",
    23);

// Builds a one-frame movie, uncompressed unless a compression is given, so the plain and Zlib
// forms differ in size.
std::string Movie(swfbuild::Compression compression = swfbuild::Compression::None) {
    swfbuild::SwfBuilder swf(6, 320, 240);
    swf.ShowFrame();
    return swf.Bytes(compression);
}

// The standalone player's trailer: the signature word, then the length, both
// little-endian.
std::string StandaloneTrailer(std::uint32_t length) {
    std::string bytes = "\x56\x34\x12\xFA";
    // Appends the length a byte at a time, lowest byte first: a length of 300 gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Standalone(const std::string& movie) {
    // Program, movie, then a trailer naming the movie's size, so the movie starts at
    // kProgram.size().
    return kProgram + movie + StandaloneTrailer(static_cast<std::uint32_t>(movie.size()));
}

struct Case {
    const char* what;
    std::string bytes;
    OpenedFileKind kind;
    std::uint64_t movieOffset;
    std::uint64_t movieLength;
};

}  // namespace

TEST(ExamineOpenedFile, TellsEachKindAndWhereItsMovieLies) {
    const std::string movie = Movie();
    const std::string zlibMovie = Movie(swfbuild::Compression::Zlib);
    // Claims one byte more than everything before the trailer, so the movie would have to begin
    // before the file does.
    const std::string tooLong = kProgram + movie + StandaloneTrailer(movie.size() + kProgram.size() + 1);
    const Case cases[] = {
        {"plain movie", movie, OpenedFileKind::Movie, 0, movie.size()},
        {"compressed movie", zlibMovie, OpenedFileKind::Movie, 0, zlibMovie.size()},
        {"standalone projector", Standalone(movie), OpenedFileKind::StandaloneProjector, kProgram.size(),
         movie.size()},
        {"standalone, compressed movie", Standalone(zlibMovie), OpenedFileKind::StandaloneProjector,
         kProgram.size(), zlibMovie.size()},
        {"standalone, no program before the movie", movie + StandaloneTrailer(movie.size()),
         OpenedFileKind::StandaloneProjector, 0, movie.size()},
        {"movie with bytes after it", movie + "tail of eight", OpenedFileKind::Movie, 0, movie.size() + 13},
        {"projector of ours", PayloadBuilder().Entry("tempArc.arc", "x").Projector(),
         OpenedFileKind::Projector, 0, 0},
        {"shorter than a trailer", "\x56\x34\x12", OpenedFileKind::Unrecognised, 0, 0},
        {"movie signature cut short", "FWS\x06", OpenedFileKind::Unrecognised, 0, 0},
        {"wrong magic", kProgram + movie + "\x57\x34\x12\xFA" + StandaloneTrailer(movie.size()).substr(4),
         OpenedFileKind::Unrecognised, 0, 0},
        {"length reaching before the start", tooLong, OpenedFileKind::MovieLengthOutside, 0, 0},
        {"length of the whole file", kProgram + StandaloneTrailer(kProgram.size() + 8),
         OpenedFileKind::MovieLengthOutside, 0, 0},
        {"framed bytes are no movie", kProgram + "not a movie" + StandaloneTrailer(11),
         OpenedFileKind::NotAMovie, 0, 0},
        {"framed movie too short for its header", kProgram + "FWS" + StandaloneTrailer(3),
         OpenedFileKind::NotAMovie, 0, 0},
        {"zero length", kProgram + StandaloneTrailer(0), OpenedFileKind::NotAMovie, 0, 0},
        {"only a trailer", StandaloneTrailer(0), OpenedFileKind::NotAMovie, 0, 0},
        {"empty", "", OpenedFileKind::Empty, 0, 0},
        {"text file", "hello, world\n", OpenedFileKind::Unrecognised, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "file";
        // Every case overwrites the same file, so nothing from an earlier case is left behind.
        WriteFileBytes(path, c.bytes);
        OpenedFile file = ExamineOpenedFile(path);
        EXPECT_EQ(file.kind, c.kind);
        EXPECT_EQ(file.fileSize, c.bytes.size());
        EXPECT_EQ(file.movieOffset, c.movieOffset);
        EXPECT_EQ(file.movieLength, c.movieLength);
        // A kind counts as openable exactly when its problem message is empty.
        EXPECT_EQ(IsOpenable(file.kind), OpenedFileProblem(path, file.kind).empty());
        std::string read;
        // Only these two kinds carry a movie to read; the projector built by PayloadBuilder is
        // recognised but yields none.
        bool hasMovie = c.kind == OpenedFileKind::Movie || c.kind == OpenedFileKind::StandaloneProjector;
        EXPECT_EQ(ReadOpenedMovie(path, file, read), hasMovie);
        if (hasMovie) {
            // The bytes read are exactly the reported slice, so for a plain movie with bytes after
            // it the 13 trailing bytes come along too.
            EXPECT_EQ(read, c.bytes.substr(c.movieOffset, c.movieLength));
        }
    }
}

TEST(ExamineOpenedFile, FoldersAndMissingFilesAreNotOpened) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.swf");
    EXPECT_EQ(ExamineOpenedFile(dir / "folder.swf").kind, OpenedFileKind::Folder);
    EXPECT_EQ(ExamineOpenedFile(dir / "absent.swf").kind, OpenedFileKind::Missing);
    for (auto kind :
         {OpenedFileKind::Folder, OpenedFileKind::Missing, OpenedFileKind::Unreadable, OpenedFileKind::Empty,
          OpenedFileKind::MovieLengthOutside, OpenedFileKind::NotAMovie, OpenedFileKind::Unrecognised}) {
        std::string message = OpenedFileProblem("/some/file.swf", kind);
        // Every kind that cannot be opened names the path inside double quotes in its message.
        EXPECT_NE(message.find("\"/some/file.swf\""), std::string::npos) << message;
    }
}

TEST(ExamineOpenedFile, AnUnreadableFileIsNotOpened) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
    TempDir dir;
    const std::string locked = dir / "locked.swf";
    WriteFileBytes(locked, Movie());
    // Mode 0 takes away every permission, so opening for reading fails for an ordinary user.
    chmod(locked.c_str(), 0);
    EXPECT_EQ(ExamineOpenedFile(locked).kind, OpenedFileKind::Unreadable);
}
