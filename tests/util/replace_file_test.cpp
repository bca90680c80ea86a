/*
 * Tests ReplaceFile and ReplaceFileWithCopy. New content must appear under the name in full. The
 * mode argument applies only when the file is created, so an existing file keeps its permissions.
 * The copy takes its bytes from the source path, and neither success nor failure may leave a
 * temporary file or a stray folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "util/replace_file.h"

namespace fs = std::filesystem;

TEST(ReplaceFile, NewContentTakesTheNameWholeAndAnExistingFileKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir / "list";
    ASSERT_TRUE(ReplaceFile(path, "first\n", 0640));
    EXPECT_EQ(ReadFileBytes(path), "first\n");
    // 0640 gives owner read and write plus group read, and masking with perms::all drops the type
    // and special bits.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // 0755 has no effect here because the file already exists with the 0600 set just above.
    ASSERT_TRUE(ReplaceFile(path, "second\n", 0755));
    EXPECT_EQ(ReadFileBytes(path), "second\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(ReplaceFileWithCopy(path, dir / "copy", 0700));
    EXPECT_EQ(ReadFileBytes(dir / "copy"), "second\n");
    // The copy is newly created, so it takes 0700, which is owner_all.
    EXPECT_EQ(fs::status(dir / "copy").permissions() & fs::perms::all, fs::perms::owner_all);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"copy", "list"})) << "a temporary file was left";
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAsItWas) {
    TempDir dir;
    // A missing parent folder makes the write fail without creating that folder.
    EXPECT_FALSE(ReplaceFile(dir / "missing/list", "x"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(ReplaceFileWithCopy(dir / "absent", dir / "copy", 0644));
    EXPECT_FALSE(fs::exists(dir / "copy"));

    fs::create_directories(dir / "taken/keep");  // a folder holds the name
    // A folder holding the name is neither replaced nor emptied, and the single entry left in dir
    // shows no temporary file remains.
    EXPECT_FALSE(ReplaceFile(dir / "taken", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "taken/keep"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}
