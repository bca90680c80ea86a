/*
 * Tests RemoveAbandonedWorkFolders, which clears leftover run folders under a base folder, and
 * IsRunFolderName, which decides which names count as runs. A folder named only by digits is a
 * run; it is kept when another FolderLock holds it, when it is the caller's own, or when it is not
 * a real folder. The call returns how many folders it removed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/abandoned_work_folders.h"
#include "platform/folder_lock.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Creates a run folder holding a payload file and a movie in its Workspace subfolder, so removal
// must take nested content; returns the folder's path.
std::string MakeRunFolder(const TempDir& base, const std::string& name) {
    fs::create_directories(base.Path() / name / "Workspace");
    WriteFileBytes((base.Path() / name / "pts.dat").string(), "payload");
    WriteFileBytes((base.Path() / name / "Workspace" / "a.swf").string(), "movie");
    return (base.Path() / name).string();
}

}  // namespace

TEST(AbandonedWorkFolders, RemovesOnlyUnlockedRunFoldersOfOthers) {
    TempDir base;
    std::string crashed = MakeRunFolder(base, "1234529871");
    std::string live = MakeRunFolder(base, "77");
    std::string own = MakeRunFolder(base, "555");
    std::string foreign = MakeRunFolder(base, "notes");
    WriteFileBytes(base / "999", "a file named like a run");
    FolderLock liveLock;
    ASSERT_TRUE(liveLock.TryLock(live));

    // Of the four digit-named entries only the crashed folder goes: live is locked, own is passed
    // in, and 999 is a plain file.
    EXPECT_EQ(RemoveAbandonedWorkFolders(base.Path().string(), own), 1);

    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_TRUE(fs::exists(fs::path(live) / "Workspace" / "a.swf"));
    EXPECT_TRUE(fs::exists(fs::path(own) / "pts.dat"));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(base / "999"));
}

TEST(AbandonedWorkFolders, LinkNamedLikeARunDoesNotLeadOutside) {
    TempDir base, elsewhere;
    WriteFileBytes(elsewhere / "keep.txt", "precious");
    // A symlink named like a run that points at another folder must be neither followed nor
    // counted.
    fs::create_directory_symlink(elsewhere.Path(), base.Path() / "4242");
    EXPECT_EQ(RemoveAbandonedWorkFolders(base.Path().string(), ""), 0);
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
}

TEST(AbandonedWorkFolders, MissingBaseFolderRemovesNothing) {
    TempDir base;
    EXPECT_EQ(RemoveAbandonedWorkFolders(base / "absent", ""), 0);
}

TEST(AbandonedWorkFolders, RunFolderNames) {
    // Names must be non-empty and all digits; a sign, a trailing space and the dot names are
    // refused.
    for (auto [name, expected] : std::vector<std::pair<std::string, bool>>{{"0", true},
                                                                           {"3276832767", true},
                                                                           {"", false},
                                                                           {"12a", false},
                                                                           {".", false},
                                                                           {"..", false},
                                                                           {"-1", false},
                                                                           {"12 ", false}}) {
        EXPECT_EQ(IsRunFolderName(name), expected) << "'" << name << "'";
    }
}
