/*
 * Checks the container layer. A container is a header of three 32-bit words (header word, run
 * type, entry count) followed by entries. Each entry is a name string and a blob block holding a
 * 4-byte size and compressed data, and a trailer locates the container inside a program file. What
 * WriteContainerHeader and WriteBlob write must read back through ListContainer and
 * ExtractContainer. Damaged input must fail and leave blocks and folders as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/block_file.h"
#include "payload/container.h"
#include "payload/run_type.h"
#include "tests/support/payload_builder.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TEST(DecompressBlob, ReplacesTheBlockWithTheFileBytes) {
    std::vector<std::uint8_t> block = ToBytes(BlobData("the file's bytes"));
    ASSERT_TRUE(DecompressBlob(block));
    EXPECT_EQ(block, ToBytes("the file's bytes"));

    std::vector<std::uint8_t> empty = ToBytes(BlobData(""));
    // Even an empty file yields stream bytes, so the block is longer than its 4-byte size field.
    EXPECT_EQ(empty.size() > 4, true);
    ASSERT_TRUE(DecompressBlob(empty));
    EXPECT_TRUE(empty.empty());
}

TEST(DecompressBlob, LeavesTheBlockUnchangedWhenItDoesNotDecompress) {
    std::string tooSmall = BlobData(std::string(64, 'x'));
    tooSmall.replace(0, 4, Int32Bytes(63));
    // Three failures: a size of 4 followed by data that does not decompress, a 64-byte stream
    // whose announced size was lowered to 63, and a block too short for the size field. Each must
    // leave the block unchanged.
    for (const std::string& stored : {Int32Bytes(4) + "junk", tooSmall, std::string("ab")}) {
        std::vector<std::uint8_t> block = ToBytes(stored);
        EXPECT_FALSE(DecompressBlob(block));
        EXPECT_EQ(block, ToBytes(stored));
    }
}

TEST(Container, WrittenEntriesReadBackThroughTheBuilderLayout) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter out(bytes);
    // Header word 1, the run type, and the entry count 2, which matches the two entries written
    // below.
    WriteContainerHeader(out, {1, RunType::InstallApplication, 2});
    out.String("tempArc.arc");
    WriteBlob(out, ToBytes("project"));
    out.String("FP.msi");
    WriteBlob(out, ToBytes(std::string(70000, 'i')));
    ASSERT_TRUE(out.Close());

    ArchiveReader in(bytes);
    ContainerHeader header;
    std::vector<ContainerEntry> entries;
    ASSERT_TRUE(ListContainer(in, header, entries));
    EXPECT_EQ(header.headerWord, 1);
    EXPECT_EQ(header.runType, RunType::InstallApplication);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "tempArc.arc");
    // The listed sizes are those of the decompressed file bytes, not of the stored blobs.
    EXPECT_EQ(entries[0].size, 7u);
    EXPECT_EQ(entries[1].name, "FP.msi");
    EXPECT_EQ(entries[1].size, 70000u);

    TempDir dir;
    ArchiveReader again(bytes);
    RunType runType = RunType::Player;
    // A fresh reader is needed because ListContainer already consumed the first one.
    ASSERT_TRUE(ExtractContainer(again, dir.Path().string(), runType));
    EXPECT_EQ(ReadFileBytes(dir / "tempArc.arc"), "project");
    EXPECT_EQ(ReadFileBytes(dir / "FP.msi"), std::string(70000, 'i'));
}

TEST(Container, ListingADamagedContainerFails) {
    std::string container = PayloadBuilder().Entry("a", "x").Entry("b", "y").Container();
    // Dropping the last two bytes cuts the second entry's blob short.
    std::vector<std::uint8_t> bytes = ToBytes(container.substr(0, container.size() - 2));
    ArchiveReader in(bytes);
    ContainerHeader header;
    std::vector<ContainerEntry> entries;
    EXPECT_FALSE(ListContainer(in, header, entries));
}

TEST(Container, LocatesThePayloadFromTheTrailer) {
    TempDir dir;
    std::string container = PayloadBuilder().Entry("a", "x").Container();
    // Five program bytes, then the container, then a trailer giving its length. The expectations
    // show the trailer takes 8 bytes and the container starts right after the program part.
    WriteFileBytes(dir / "p", "12345" + container + Trailer(static_cast<std::int32_t>(container.size())));
    PayloadLocation location;
    ASSERT_TRUE(LocatePayload(dir / "p", location));
    EXPECT_EQ(location.containerStart, 5u);
    EXPECT_EQ(location.containerLength, container.size());
    EXPECT_EQ(location.fileSize, 5 + container.size() + 8);
}

TEST(IsPlainFileName, AcceptsOnlyNamesInsideTheFolder) {
    // Dots inside a name and blanks are allowed. Empty names, "." and "..", and any name with '/'
    // or '\' are refused.
    for (const char* name : {"tempArc.arc", "FP.msi", "..hidden", "a..b", "name with blanks"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "/abs", "a/b", "a\\b", "C:\\x"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(RunType, NamesAndNumbersParse) {
    struct Case {
        const char* text;
        std::optional<RunType> type;
    };
    // Names match without regard to case, and the numbers 0 to 3 are accepted; 4 and -1 are not.
    for (const auto& c : std::vector<Case>{
             {"Player", RunType::Player},
             {"installapplication", RunType::InstallApplication},
             {"ScreenSaver", RunType::ScreenSaver},
             {"3", RunType::InstallScreenSaver},
             {"4", std::nullopt},
             {"-1", std::nullopt},
             {"Saver", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(ParseRunType(c.text), c.type) << c.text;
    }
    EXPECT_EQ(RunTypeName(RunType::InstallScreenSaver), "InstallScreenSaver");
    // A value outside the enumeration is named by its number.
    EXPECT_EQ(RunTypeName(static_cast<RunType>(9)), "9");
}

TEST(WriteBlockToFile, WritesANonEmptyBlock) {
    TempDir dir;
    // A 70000-byte block, an empty block, and a marker byte 7.
    std::vector<std::uint8_t> bytes = ToBytes(BlockItem(std::string(70000, 'q')) + BlockItem("") + "\x07");
    ArchiveReader in(bytes);
    EXPECT_TRUE(WriteBlockToFile(dir / "a.bin", in));
    EXPECT_EQ(ReadFileBytes(dir / "a.bin"), std::string(70000, 'q'));
    // An empty block is refused and creates no file, yet the reader still moves past it.
    EXPECT_FALSE(WriteBlockToFile(dir / "b.bin", in));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "b.bin"));
    EXPECT_EQ(in.Byte(), 7);  // the reader stands after both blocks
    EXPECT_TRUE(in);
}

TEST(WriteBlockToFile, DamagedBlockFailsAndLeavesNoFile) {
    TempDir dir;
    std::vector<std::uint8_t> bytes = ToBytes(
        "\x10\x00"
        "short");
    ArchiveReader in(bytes);
    EXPECT_FALSE(WriteBlockToFile(dir / "a.bin", in));
    EXPECT_FALSE(in);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.bin"));
}
