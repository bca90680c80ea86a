/*
 * Tests three support-file helpers. IsInsideWorkspace accepts only existing regular files that
 * really lie below the workspace folder. OpenSupportFileSafely refuses an outside file without
 * running it. MarkProgramExecutable adds the owner's execute permission only to files whose
 * content starts like a program, whatever their name.
 */
#include "player/support_file_opener.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

TEST(SupportFileOpener, OnlyRegularFilesInsideTheWorkspaceCount) {
    TempDir dir;
    const std::string workspace = dir / "Workspace";
    std::filesystem::create_directories(workspace + "/sub");
    WriteFileBytes(workspace + "/readme.txt", "hello");
    WriteFileBytes(workspace + "/sub/notes.txt", "hello");
    WriteFileBytes(dir / "outside.txt", "secret");
    // The link lies in the workspace but points outside; it is rejected below, so a link is not
    // trusted by its own location.
    std::filesystem::create_symlink(dir / "outside.txt", workspace + "/link.txt");

    EXPECT_TRUE(player::IsInsideWorkspace(workspace + "/readme.txt", workspace));
    EXPECT_TRUE(player::IsInsideWorkspace(workspace + "/sub/notes.txt", workspace));
    // The path starts with the workspace text but "/.." leads out of it.
    EXPECT_FALSE(player::IsInsideWorkspace(workspace + "/../outside.txt", workspace));
    EXPECT_FALSE(player::IsInsideWorkspace(dir / "outside.txt", workspace));
    EXPECT_FALSE(player::IsInsideWorkspace(workspace + "/link.txt", workspace));
    EXPECT_FALSE(player::IsInsideWorkspace(workspace + "/missing.txt", workspace));
    // Folders, including the workspace itself, are not regular files and do not count.
    EXPECT_FALSE(player::IsInsideWorkspace(workspace + "/sub", workspace));
    EXPECT_FALSE(player::IsInsideWorkspace(workspace, workspace));
    EXPECT_FALSE(player::IsInsideWorkspace("", workspace));
    // A folder whose name starts like the workspace's is another folder.
    std::filesystem::create_directories(workspace + "2");
    WriteFileBytes(workspace + "2/x.txt", "x");
    EXPECT_FALSE(player::IsInsideWorkspace(workspace + "2/x.txt", workspace));
}

TEST(SupportFileOpener, FilesOutsideTheWorkspaceAreNotOpened) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Workspace");
    const std::string marker = dir / "ran";
    const std::string script = dir / "outside.sh";
    // If the script ever ran, it would create the marker file; the marker's absence shows the
    // script was not executed.
    WriteFileBytes(script, "#!/bin/sh\ntouch '" + marker + "'\n");
    // The script is fully executable, so only the workspace check can stop it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_FALSE(player::OpenSupportFileSafely(script, dir / "Workspace"));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SupportFileOpener, ProgramsByContentGetTheExecutePermission) {
    namespace fs = std::filesystem;
    TempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        bool program;
    };
    // An ELF header or "#!" counts as a program. "#" alone is too short, and "#not" lacks the "!".
    // The name does not matter: "setup.sh" counts by its content, while "picture.exe" with an "MZ"
    // header does not.
    const Case cases[] = {
        {"tool",
         std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7),
         true},
        {"setup.sh", "#!/bin/sh\necho hi\n", true},
        {"notes.txt", "#not a script\n", false},
        {"short", "#", false},
        {"empty", "", false},
        {"picture.exe", std::string("MZ\x90\x00", 4), false},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        WriteFileBytes(path, c.bytes);
        // Each file starts with owner read and write only, so any execute bit seen afterwards was
        // added by MarkProgramExecutable.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(player::MarkProgramExecutable(path), c.program) << c.name;
        const bool executable = (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
        EXPECT_EQ(executable, c.program) << c.name;
        // Nothing but the owner's execute permission is added.
        EXPECT_EQ(fs::status(path).permissions() &
                      (fs::perms::group_exec | fs::perms::others_exec | fs::perms::others_write),
                  fs::perms::none)
            << c.name;
    }
}
