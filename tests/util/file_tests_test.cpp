/*
 * Tests the file and folder checks and the extension search. FindFirstByExtension starts a search
 * in a folder and returns its first hit. FindNextByExtension takes no folder and continues that
 * same search, setting `finished` once nothing is left, so the two must be called in that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"
#include "util/file_tests.h"

TEST(FileTests, TellFilesFromFolders) {
    TempDir dir;
    WriteFileBytes(dir / "f.bin", "12345");
    std::filesystem::create_directory(dir.Path() / "sub");
    EXPECT_TRUE(FileExists(dir / "f.bin"));
    EXPECT_FALSE(FileExists(dir / "sub"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_TRUE(FolderExists(dir / "sub"));
    EXPECT_FALSE(FolderExists(dir / "f.bin"));
    // A missing file gives size 0, not an error.
    EXPECT_EQ(FileSize(dir / "f.bin"), 5);
    EXPECT_EQ(FileSize(dir / "missing"), 0);
}

TEST(FindByExtension, VisitsEveryMatchingFileOnce) {
    TempDir dir;
    // b.DLL shows that matching ignores case, while c.so and d.dllx must not match, so the whole
    // text after the last dot must equal the extension.
    for (const char* name : {"a.dll", "b.DLL", "c.so", "d.dllx"}) WriteFileBytes(dir / name, "");
    std::filesystem::create_directory(dir.Path() / "e.dll");  // a folder gives an empty text

    std::set<std::string> found;
    int emptyTexts = 0;
    std::string path = FindFirstByExtension(dir.Path().string(), "dll");
    bool finished = false;
    // The first result counts too, and an empty string is a hit with no path. The loop breaks as
    // soon as finished is set, so the text returned with it is never inspected.
    for (;;) {
        if (path.empty())
            ++emptyTexts;
        else
            EXPECT_TRUE(found.insert(path).second) << path;
        path = FindNextByExtension(finished);
        if (finished) break;
    }
    EXPECT_EQ(found, (std::set<std::string>{dir / "a.dll", dir / "b.DLL"}));
    // The single empty text comes from the folder e.dll.
    EXPECT_EQ(emptyTexts, 1);
}

TEST(FindByExtension, EmptyExtensionMatchesEverything) {
    TempDir dir;
    for (const char* name : {"x", "y.txt"}) WriteFileBytes(dir / name, "");
    // The first result seeds the set, and an empty extension also matches x, which has none.
    std::set<std::string> found{FindFirstByExtension(dir.Path().string(), "")};
    bool finished = false;
    for (std::string p = FindNextByExtension(finished); !finished; p = FindNextByExtension(finished))
        found.insert(p);
    EXPECT_EQ(found, (std::set<std::string>{dir / "x", dir / "y.txt"}));
}

TEST(FindByExtension, NothingToFindFinishesAtOnce) {
    TempDir dir;
    EXPECT_EQ(FindFirstByExtension(dir.Path().string(), "swf"), "");
    bool finished = false;
    EXPECT_EQ(FindNextByExtension(finished), "");
    EXPECT_TRUE(finished);
    // A folder that does not exist also yields an empty result.
    EXPECT_EQ(FindFirstByExtension(dir / "missing", "swf"), "");
}
