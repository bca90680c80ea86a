/*
 * Checks CPayloadExtractor on whole program files built by PayloadBuilder. Such a file holds the
 * program bytes, a container of named compressed entries, and a trailer giving the container's
 * length. Extract locates the container, reports its run type, writes each entry into the target
 * folder, and stores the container plus trailer as pts.dat. The tests fix which failures stop
 * everything before any write and which fail one entry while the others are kept. They also fix
 * which names are refused. WriteWithRunType must copy the program with only the run type word
 * changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "payload/payload_extractor.h"
#include "tests/support/payload_builder.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sorted so that listings compare regardless of directory order.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed;
    for (std::size_t i = 0; i < size; ++i) {
        // A linear congruential step; the seed makes the noise differ between calls.
        state = state * 1103515245u + 12345u;
        // Mostly repetitive with some noise, like real files: compresses, but not to nothing.
        bytes[i] = static_cast<char>((i % 97 < 80) ? 'a' + i % 13 : (state >> 16) & 0xFF);
    }
    return bytes;
}

struct Extraction {
    bool ok;
    RunType runType;
};

Extraction ExtractFile(const TempDir& dir, const std::string& fileBytes, const std::string& target = "out") {
    WriteFileBytes(dir / "program", fileBytes);
    fs::create_directories(dir.Path() / target);
    // -1 matches no run type, so it shows whether Extract set the value at all.
    RunType runType = static_cast<RunType>(-1);
    bool ok = CPayloadExtractor().Extract(dir / "program", dir / target, runType);
    return {ok, runType};
}

}  // namespace

TEST(Extract, WritesEveryEntryAndDeliversTheRunType) {
    TempDir dir;
    std::string project = Pattern(5000, 1), extra = Pattern(70000, 2);
    PayloadBuilder builder;
    builder.RunType(3).Entry("tempArc.arc", project).Entry("FP.msi", extra);
    auto [ok, runType] = ExtractFile(dir, builder.Projector());
    EXPECT_TRUE(ok);
    EXPECT_EQ(runType, RunType::InstallScreenSaver);
    EXPECT_EQ(ReadFileBytes(dir / "out/tempArc.arc"), project);
    EXPECT_EQ(ReadFileBytes(dir / "out/FP.msi"), extra);
    // The copy holds the container followed by the trailer.
    std::string container = builder.Container();
    EXPECT_EQ(ReadFileBytes(dir / "out/pts.dat"),
              container + Trailer(static_cast<std::int32_t>(container.size())));
}

TEST(Extract, FileWithoutAValidPayloadFailsBeforeWritingAnything) {
    std::string container = PayloadBuilder().RunType(2).Entry("a", "x").Container();
    auto length = static_cast<std::int32_t>(container.size());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The trailer is missing, too short, or gives a length that is zero, negative or beyond the
    // file. In each case Extract must fail before setting the run type or writing into the folder.
    for (const auto& c : std::vector<Case>{
             {"no signature", "just a program without payload"},
             {"too short", "\xF5\x1A\x22"},
             {"length 0", "prog" + container + Trailer(0)},
             {"negative length", "prog" + container + Trailer(-5)},
             {"length beyond the file", "prog" + container + Trailer(length + 100)},
         }) {
        TempDir dir;
        auto [ok, runType] = ExtractFile(dir, c.bytes);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(static_cast<int>(runType), -1) << c.what;
        EXPECT_TRUE(fs::is_empty(dir.Path() / "out")) << c.what;
    }
}

TEST(Extract, MissingProgramFails) {
    TempDir dir;
    RunType runType = RunType::Player;
    // The target folder exists but the program does not.
    EXPECT_FALSE(CPayloadExtractor().Extract(dir / "missing", dir.Path().string(), runType));
}

TEST(Extract, FolderThatCannotTakeTheCopyFails) {
    TempDir dir;
    WriteFileBytes(dir / "program", PayloadBuilder().Entry("a", "x").Projector());
    RunType runType = RunType::Player;
    // Extract fails when the target folder does not exist.
    EXPECT_FALSE(CPayloadExtractor().Extract(dir / "program", dir / "missing-folder", runType));
}

TEST(Extract, EmptyContainerSucceedsWithNoFiles) {
    TempDir dir;
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().RunType(1).Projector());
    EXPECT_TRUE(ok);
    EXPECT_EQ(runType, RunType::InstallApplication);
    // Even with no entries, pts.dat is written.
    EXPECT_EQ(FolderListing(dir.Path() / "out"), std::vector<std::string>{"pts.dat"});
}

TEST(Extract, EmptyFileEntryGivesAnEmptyFile) {
    TempDir dir;
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().Entry("empty.txt", "").Projector());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::exists(dir.Path() / "out/empty.txt"));
    EXPECT_EQ(fs::file_size(dir.Path() / "out/empty.txt"), 0u);
}

TEST(Extract, NamesThatAreNotPlainFileNamesAreRefused) {
    TempDir dir;
    fs::create_directories(dir.Path() / "out/sub");
    std::string absolute = dir / "absolute-evil";
    PayloadBuilder builder;
    // Every entry but the last has a name that is not plain. One name holds an embedded NUL, kept
    // by building the string with an explicit length. RunType(2) is ScreenSaver.
    builder.RunType(2)
        .Entry("../evil", "x")
        .Entry(absolute, "x")
        .Entry("sub/evil", "x")
        .Entry("sub\\evil", "x")
        .Entry("..", "x")
        .Entry(".", "x")
        .Entry("", "x")
        .Entry(std::string("nul\0byte", 8), "x")
        .Entry("good.txt", "kept");
    auto [ok, runType] = ExtractFile(dir, builder.Projector());
    // A refused name makes the result false, but the run type is still delivered and good.txt is
    // still written.
    EXPECT_FALSE(ok);
    EXPECT_EQ(runType, RunType::ScreenSaver);
    EXPECT_FALSE(fs::exists(dir.Path() / "evil"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out/sub"));
    EXPECT_EQ(FolderListing(dir.Path() / "out"), (std::vector<std::string>{"good.txt", "pts.dat", "sub"}));
    EXPECT_EQ(ReadFileBytes(dir / "out/good.txt"), "kept");
    // Nothing lands beside the out folder.
    EXPECT_EQ(FolderListing(dir.Path()), (std::vector<std::string>{"out", "program"}));
}

TEST(Extract, EightBitNamesBecomeUtf8FileNames) {
    TempDir dir;
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().Entry("Men\xFC.txt", "m").Projector());
    EXPECT_TRUE(ok);
    // The stored byte 0xFC is read as Windows-1252 and written into the file name as the UTF-8
    // bytes C3 BC.
    EXPECT_EQ(ReadFileBytes(dir / "out/Men\xC3\xBC.txt"), "m");
}

TEST(Extract, BlobThatDoesNotDecompressFailsButOthersAreWritten) {
    std::string good = BlobData("hello");
    std::string longer = BlobData(std::string(100, 'z'));
    // Keeps the 100-byte stream but announces 50, so decompression produces more than the size
    // field allows.
    std::string announcesLess = Int32Bytes(50) + longer.substr(4);  // stream holds 100 bytes
    struct Case {
        const char* what;
        std::string blob;
    };
    // Each blob fails a different check. The failed entry leaves no file, while the entry after it
    // is still written and the run type is still delivered.
    for (const auto& c : std::vector<Case>{
             {"not zlib", Int32Bytes(5) + "garbage data"},
             {"stream cut short", good.substr(0, good.size() - 3)},
             {"more data than announced", announcesLess},
             {"shorter than the size field", "ab"},
             {"checksum wrong", good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1)},
         }) {
        TempDir dir;
        auto [ok, runType] = ExtractFile(
            dir,
            PayloadBuilder().RunType(2).RawEntry("bad.bin", c.blob).Entry("after.txt", "after").Projector());
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(runType, RunType::ScreenSaver) << c.what;
        EXPECT_FALSE(fs::exists(dir.Path() / "out/bad.bin")) << c.what;
        EXPECT_EQ(ReadFileBytes(dir / "out/after.txt"), "after") << c.what;
        EXPECT_EQ(FolderListing(dir.Path() / "out"), (std::vector<std::string>{"after.txt", "pts.dat"}))
            << c.what;
    }
}

TEST(Extract, SizeAnnouncedLargerThanTheDataGivesTheDataItself) {
    TempDir dir;
    std::string blob = BlobData("twelve bytes");
    // An announced size of 1000000 over a 12-byte stream: the size acts as an upper limit, and the
    // output is just the 12 bytes.
    blob.replace(0, 4, Int32Bytes(1000000));
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().RawEntry("a.txt", blob).Projector());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(dir / "out/a.txt"), "twelve bytes");
}

TEST(Extract, ContainerThatEndsEarlyFailsAndKeepsWhatCameBefore) {
    std::string full = PayloadBuilder()
                           .RunType(1)
                           .Entry("first.txt", "one")
                           .Entry("second.txt", Pattern(3000, 4))
                           .Container();
    // 12 header bytes (three 32-bit words), then the first entry's name string and blob block.
    std::size_t firstEnd = 12 + StringItem("first.txt").size() + BlockItem(BlobData("one")).size();
    // Cuts fall inside the run type word (6), just after it (11), inside the second entry's name
    // (firstEnd + 3) and block (firstEnd + 20), and one byte before the end.
    for (std::size_t cut : {std::size_t{6}, std::size_t{11}, firstEnd + 3, firstEnd + 20, full.size() - 1}) {
        TempDir dir;
        std::string container = full.substr(0, cut);
        auto [ok, runType] =
            ExtractFile(dir, "prog" + container + Trailer(static_cast<std::int32_t>(container.size())));
        EXPECT_FALSE(ok) << cut;
        // The run type word covers bytes 4 to 7, so any cut from 8 on lets it be read.
        if (cut >= 8)
            EXPECT_EQ(runType, RunType::InstallApplication) << cut;
        else
            EXPECT_EQ(static_cast<int>(runType), -1) << cut;
        // first.txt exists exactly when the cut leaves its whole block in place.
        EXPECT_EQ(fs::exists(dir.Path() / "out/first.txt"), cut > firstEnd) << cut;
        EXPECT_FALSE(fs::exists(dir.Path() / "out/second.txt")) << cut;
    }
}

TEST(Extract, HugeAnnouncedCountsAndSizesFailQuickly) {
    struct Case {
        const char* what;
        std::string container;
    };
    // A count of 0x7FFFFFFF with one entry, a count of -1, a block announcing 0xFFFFFFFF bytes
    // over three, and a string announcing 0x7FFFFFF0 bytes with none present; each must be
    // rejected.
    for (const auto& c : std::vector<Case>{
             {"count", PayloadBuilder().AnnouncedCount(0x7FFFFFFF).Entry("a", "x").Container()},
             {"negative count", PayloadBuilder().AnnouncedCount(-1).Container()},
             {"block", Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(1) + StringItem("a") + "\xFF\xFF" +
                           Int32Bytes(-1) + "abc"},
             {"string",
              Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(1) + "\xFF\xFF\xFF" + Int32Bytes(0x7FFFFFF0)},
         }) {
        TempDir dir;
        auto [ok, runType] =
            ExtractFile(dir, "p" + c.container + Trailer(static_cast<std::int32_t>(c.container.size())));
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(Extract, LargeEntryIsStreamedIntact) {
    TempDir dir;
    std::string big = Pattern(20 * 1024 * 1024 + 123, 9);
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().Entry("big.bin", big).Projector());
    EXPECT_TRUE(ok);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing 20 MiB of bytes.
    EXPECT_TRUE(ReadFileBytes(dir / "out/big.bin") == big);
}

TEST(Extract, LargeEntryThatOverrunsItsSizeLeavesNoFile) {
    TempDir dir;
    std::string blob = BlobData(Pattern(20 * 1024 * 1024, 5));
    // The stream holds 20 MiB but announces 17 MiB, so the limit is passed partway; no big.bin may
    // remain, while the later entry b is still written.
    blob.replace(0, 4, Int32Bytes(17 * 1024 * 1024));
    auto [ok, runType] =
        ExtractFile(dir, PayloadBuilder().RawEntry("big.bin", blob).Entry("b", "b").Projector());
    EXPECT_FALSE(ok);
    EXPECT_EQ(FolderListing(dir.Path() / "out"), (std::vector<std::string>{"b", "pts.dat"}));
}

TEST(Extract, ExistingFilesAreOverwritten) {
    TempDir dir;
    fs::create_directories(dir.Path() / "out");
    // The old content is longer, so a correct result shows the file was truncated and not just
    // overwritten at its start.
    WriteFileBytes(dir / "out/a.txt", "old and longer");
    auto [ok, runType] = ExtractFile(dir, PayloadBuilder().Entry("a.txt", "new").Projector());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(dir / "out/a.txt"), "new");
}

TEST(WriteWithRunType, ChangesOnlyTheRunTypeWord) {
    TempDir dir;
    std::string player = "player bytes";
    // Projector(player) puts the given bytes in front of the container and trailer.
    std::string source =
        PayloadBuilder().RunType(1).Entry("tempArc.arc", Pattern(200000, 3)).Projector(player);
    WriteFileBytes(dir / "src", source);
    // 0755 so the test can check that the copy keeps the permission bits.
    chmod((dir / "src").c_str(), 0755);
    ASSERT_TRUE(CPayloadExtractor().WriteWithRunType(dir / "src", dir / "dst", RunType::ScreenSaver));
    std::string copy = ReadFileBytes(dir / "dst");
    ASSERT_EQ(copy.size(), source.size());
    std::string expected = source;
    // The run type is the container's second 32-bit word, 4 bytes after the player bytes; 2 stands
    // for ScreenSaver, as the later Extract confirms.
    expected.replace(player.size() + 4, 4, Int32Bytes(2));
    // == inside EXPECT_TRUE avoids printing about 200000 bytes of file on a failure.
    EXPECT_TRUE(copy == expected);
    struct stat info {};
    stat((dir / "dst").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    fs::create_directories(dir.Path() / "out");
    RunType runType = RunType::Player;
    EXPECT_TRUE(CPayloadExtractor().Extract(dir / "dst", dir / "out", runType));
    EXPECT_EQ(runType, RunType::ScreenSaver);
}

TEST(WriteWithRunType, SameRunTypeGivesAnIdenticalCopy) {
    TempDir dir;
    std::string source = PayloadBuilder().RunType(2).Entry("a", Pattern(120000, 8)).Projector();
    WriteFileBytes(dir / "src", source);
    ASSERT_TRUE(CPayloadExtractor().WriteWithRunType(dir / "src", dir / "dst", RunType::ScreenSaver));
    // Asking for the run type the source already has gives a byte-identical copy.
    EXPECT_TRUE(ReadFileBytes(dir / "dst") == source);
}

TEST(WriteWithRunType, RefusesBadSourcesAndItsOwnFile) {
    TempDir dir;
    WriteFileBytes(dir / "plain", "no payload here");
    EXPECT_FALSE(CPayloadExtractor().WriteWithRunType(dir / "plain", dir / "dst", RunType::Player));
    EXPECT_FALSE(CPayloadExtractor().WriteWithRunType(dir / "missing", dir / "dst", RunType::Player));
    EXPECT_FALSE(fs::exists(dir.Path() / "dst"));

    std::string source = PayloadBuilder().RunType(0).Entry("a", "x").Projector();
    WriteFileBytes(dir / "src", source);
    // Copying a file onto itself must fail and leave the source unchanged.
    EXPECT_FALSE(CPayloadExtractor().WriteWithRunType(dir / "src", dir / "src", RunType::ScreenSaver));
    EXPECT_EQ(ReadFileBytes(dir / "src"), source);
    EXPECT_FALSE(CPayloadExtractor().WriteWithRunType(dir / "src", dir / "no-folder/dst", RunType::Player));
}
