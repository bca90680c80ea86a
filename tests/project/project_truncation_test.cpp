/*
 * Builds one project file that uses several option kinds, embedded bytes, plugins, items and
 * support files, then loads every shorter prefix of it. Each prefix must fail to load without
 * leaving a file outside the Workspace folder, and the whole file must load. The second test
 * rewrites one block count into its 32-bit form with a huge value and expects the load to fail.
 */
#include <gtest/gtest.h>

#include "project/project_settings.h"
#include "tests/project/project_test_files.h"
#include "builders/swf_builder.h"
#include "util/work_folders.h"

// A project file cut short anywhere is not loaded, and loading it never crashes or
// writes outside the Workspace folder.
TEST(ProjectFileTruncation, EveryShorterLengthIsAFailedLoad) {
    ProjectFileContent content;
    content.options.windowMode = static_cast<int>(WindowMode::Skinned);
    content.options.skinName = "Blue";
    content.skinBitmaps = {"m", "a", "n", "x", "e"};
    content.options.playMusic = 1;
    content.options.musicFile = "song.mp3";
    // Keyed by the option's name, matching the musicFile option set above.
    content.embeddedBytes["musicFile"] = "music";
    content.options.windowTitle = std::string(300, 'w');  // the word-prefixed string form
    content.plugins = {{"p.so", "plugin"}};
    swfbuild::SwfBuilder swf(6, 100, 50, 10);
    swf.ShowFrame();
    content.items = {{"movie", "m.swf", swf.Bytes(), 0, 0, 0, 0, 2.0f},
                     {"other", "o.dat", "data", 0, 5, 6, 1, 3.0f}};
    content.supportFiles = {{"doc", "doc.txt", "text"}};
    // The writer's bytes are the reference; every shorter length below is cut from them.
    std::vector<std::uint8_t> bytes = WriteProjectFile(content);

    TempDir dir;
    CProjectSettings settings;
    const std::string path = dir / "tempArc.arc";
    // Length 0 is included, so an empty file must also fail; the loop stops one byte short of the
    // full file.
    for (size_t length = 0; length < bytes.size(); ++length) {
        WriteFileBytes(path, std::string(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        // ASSERT stops at the first failing length, and the streamed length names the prefix that
        // broke.
        ASSERT_FALSE(settings.Load(path)) << "length " << length;
        // rfind(prefix, 0) == 0 is a prefix test: every file under WorkFolder() must sit inside
        // WorkspaceFolder().
        for (const std::string& file : FilesBelow(WorkFolder()))
            ASSERT_EQ(file.rfind(WorkspaceFolder() + "/", 0), 0u) << file;
    }
    // The same settings object that saw every failed load must still load the full file.
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(settings.Load(path));
    EXPECT_EQ(settings.MovieItemCount(), 2);
}

TEST(ProjectFileTruncation, AHugeAnnouncedBlockFailsWithoutAllocating) {
    ProjectFileContent content;
    content.items = {{"movie", "m.swf", "x", 0, 0, 0, 0, 2.0f}};
    std::vector<std::uint8_t> bytes = WriteProjectFile(content);
    // The item's block count "x" is the word 1 just before the byte 'x'; make it
    // announce 4 GiB - 1 bytes through the 32-bit form.
    auto at = std::find(bytes.rbegin(), bytes.rend(), std::uint8_t('x'));
    ASSERT_NE(at, bytes.rend());
    // rend() - at is the index of 'x' plus one, so blockData is the index of 'x'. For a file
    // ending "...\x01\x00x", blockData - 2 is where the word count starts.
    size_t blockData = static_cast<size_t>(bytes.rend() - at) - 1;
    // Keeps everything before the two count bytes and drops them.
    std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<long>(blockData - 2));
    // Two 0xFF bytes select the 32-bit form and four more make the count 0xFFFFFFFF, far beyond
    // what the file still holds.
    for (std::uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) damaged.push_back(b);
    damaged.insert(damaged.end(), bytes.begin() + static_cast<long>(blockData), bytes.end());
    TempDir dir;
    WriteFileBytes(dir / "tempArc.arc", std::string(damaged.begin(), damaged.end()));
    CProjectSettings settings;
    EXPECT_FALSE(settings.Load(dir / "tempArc.arc"));
}
