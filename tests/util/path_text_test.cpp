/*
 * Tests the text-only path helpers and two name builders. FileNameOf and FolderOf split at the
 * last slash or backslash, and ExtensionOf and WithoutExtension split at a dot in the final name.
 * UniqueFileName finds a free name in the folder by appending a counter, and SafeFileName keeps a
 * set of characters, trimming or replacing the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "util/path_text.h"

TEST(PathText, SplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        std::string path, name, folder;
    };
    // A path with no separator is its own folder, and a trailing separator leaves an empty name.
    for (const auto& c : std::vector<Case>{
             {"/a/b/c.swf", "c.swf", "/a/b"},
             {"a\\b\\c.swf", "c.swf", "a\\b"},
             {"a\\b/c", "c", "a\\b"},
             {"plain.txt", "plain.txt", "plain.txt"},
             {"dir/", "", "dir"},
         }) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

TEST(PathText, ExtensionIsAfterTheLastDotInLowerCase) {
    struct Case {
        std::string path, stem, extension;
    };
    // A dot that starts the final name or sits in a folder name is no extension. A trailing dot is
    // dropped from the stem and yields an empty extension.
    for (const auto& c : std::vector<Case>{
             {"movie.SWF", "movie", "swf"},
             {"a/b.tar.GZ", "a/b.tar", "gz"},
             {"noext", "noext", ""},
             {".hidden", ".hidden", ""},
             {"a/.hidden", "a/.hidden", ""},
             {"dir.v2/file", "dir.v2/file", ""},
             {"trailing.", "trailing", ""},
         }) {
        EXPECT_EQ(WithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    }
}

TEST(UniqueFileName, FreeNameIsKept) {
    TempDir dir;
    EXPECT_EQ(UniqueFileName(dir / "b.SWF"), dir / "b.SWF");
}

TEST(UniqueFileName, CountsUpWithAtLeastFourDigits) {
    TempDir dir;
    WriteFileBytes(dir / "b.SWF", "x");
    // A taken name gets a counter from 0000 before the extension, and the extension is lowered, so
    // b.SWF becomes b0000.swf.
    EXPECT_EQ(UniqueFileName(dir / "b.SWF"), dir / "b0000.swf");
    WriteFileBytes(dir / "b0000.swf", "x");
    EXPECT_EQ(UniqueFileName(dir / "b.SWF"), dir / "b0001.swf");
}

TEST(UniqueFileName, CounterBeyondFourDigitsKeepsAllDigits) {
    TempDir dir;
    WriteFileBytes(dir / "c.txt", "x");
    // Filling c0000 through c9999 makes 10000 the first free counter, written with all five
    // digits.
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "c%04d.txt", i);
        WriteFileBytes(dir / name, "");
    }
    EXPECT_EQ(UniqueFileName(dir / "c.txt"), dir / "c10000.txt");
}

TEST(UniqueFileName, NameWithoutExtensionEndsWithADot) {
    TempDir dir;
    WriteFileBytes(dir / "readme", "x");
    // With no extension the separating dot still appears, giving readme0000.
    EXPECT_EQ(UniqueFileName(dir / "readme"), dir / "readme0000.");
}

TEST(SafeFileName, TrimsAndReplacesEverythingElse) {
    struct Case {
        std::string text, safe;
    };
    // Outer blanks are trimmed and inner blanks, separators and dots become '_'. A character
    // written in several UTF-8 bytes becomes a single '_', and a text of only blanks becomes
    // empty.
    for (const auto& c : std::vector<Case>{
             {"  My Show: Part 1 \t", "My_Show__Part_1"},
             {"$%'-_@~`!(){}", "$%'-_@~`!(){}"},
             {"a/b\\c.scr", "a_b_c_scr"},
             {"Gr\xC3\xBC\xC3\x9F"
              "e",
              "Gr__e"},
             {"   ", ""},
         }) {
        EXPECT_EQ(SafeFileName(c.text), c.safe) << c.text;
    }
}
