/*
 * Checks the per-run work folder and its helpers against the real file system, with XDG_DATA_HOME,
 * XDG_CONFIG_HOME and HOME expected to be set. The work folder's name comes from two pseudo-random
 * draws, so tests reseed the generator to predict it. The fixture forgets the remembered folder
 * before each test and removes it afterwards, so no test sees another's folder. The remaining
 * tests cover tree removal, the program's path under a portable launcher and the XDG user folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "launcher/portable_environment.h"
#include "tests/support/temp_dir.h"
#include "util/file_tests.h"
#include "util/pseudo_random.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

// XDG_DATA_HOME must be set here, since the work folders live in its Velviewer subfolder.
std::string BaseFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Velviewer"; }

// TearDown removes the folder before forgetting it; SetUp forgets too, so a folder remembered by
// an earlier test outside this fixture is not reused.
class WorkFolderTest : public testing::Test {
protected:
    void SetUp() override { ForgetWorkFolder(); }
    void TearDown() override {
        RemoveWorkFolder();
        ForgetWorkFolder();
    }
};

}  // namespace

TEST_F(WorkFolderTest, LiesUnderTheBaseFolderAndKeepsItsName) {
    SeedPseudoRandom();
    std::string work = WorkFolder();
    EXPECT_EQ(fs::path(work).parent_path(), fs::path(BaseFolder()));
    EXPECT_TRUE(FolderExists(work));
    std::string name = fs::path(work).filename().string();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos) << name;
    // A second call returns the remembered path instead of drawing a new name.
    EXPECT_EQ(WorkFolder(), work);
}

// The name is the decimal text of the second draw followed by the first, with no separator: draws
// of 12 and then 345 would give 34512.
TEST_F(WorkFolderTest, NameIsTheSecondDrawFollowedByTheFirst) {
    SeedPseudoRandom(7);
    int first = PseudoRandom();
    int second = PseudoRandom();
    SeedPseudoRandom(7);
    EXPECT_EQ(WorkFolder(), BaseFolder() + "/" + std::to_string(second) + std::to_string(first));
}

// Occupying the predicted folder with another run's file forces a new draw, and that file must
// survive, so the folder is neither reused nor emptied.
TEST_F(WorkFolderTest, NameTakenByAnotherRunIsDrawnAgain) {
    SeedPseudoRandom(99);
    int first = PseudoRandom();
    int second = PseudoRandom();
    std::string taken = BaseFolder() + "/" + std::to_string(second) + std::to_string(first);
    fs::create_directories(taken);
    WriteFileBytes(taken + "/pts.dat", "other run");

    SeedPseudoRandom(99);
    std::string work = WorkFolder();
    EXPECT_NE(work, taken);
    EXPECT_TRUE(FolderExists(work));
    EXPECT_EQ(ReadFileBytes(taken + "/pts.dat"), "other run");
    // The taken folder is not the fixture's work folder, so the test removes it itself.
    fs::remove_all(taken);
}

// Two seedings from the clock that directly follow each other must still give different sequences.
TEST(PseudoRandom, SeedFromTheClockDiffersBetweenSeedings) {
    auto draws = [] {
        SeedPseudoRandom();
        std::vector<int> values;
        for (int i = 0; i < 4; ++i) values.push_back(PseudoRandom());
        return values;
    };
    EXPECT_NE(draws(), draws());
}

// ASSERT stops at the first of the 10000 draws that falls outside 0..32767.
TEST(PseudoRandom, StaysWithinItsRange) {
    SeedPseudoRandom(12345);
    for (int i = 0; i < 10000; ++i) {
        int value = PseudoRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

// Asking for a subfolder creates it, including FSCommandDLL nested under Workspace.
TEST_F(WorkFolderTest, SubFoldersAreCreatedOnRequest) {
    SeedPseudoRandom();
    std::string work = WorkFolder();
    EXPECT_EQ(WorkspaceFolder(), work + "/Workspace");
    EXPECT_EQ(ScratchFolder(), work + "/Scratch");
    EXPECT_EQ(PluginFolder(), work + "/Workspace/FSCommandDLL");
    for (const char* sub : {"/Workspace", "/Scratch", "/Workspace/FSCommandDLL"})
        EXPECT_TRUE(FolderExists(work + sub)) << sub;
}

// Preview file names count up from 0 within one work folder.
TEST_F(WorkFolderTest, PreviewPathsCountUp) {
    SeedPseudoRandom();
    std::string work = WorkFolder();
    EXPECT_EQ(NextPreviewPath(), work + "/prev0.swf");
    EXPECT_EQ(NextPreviewPath(), work + "/prev1.swf");
}

// Removal takes nested files with it but keeps the base folder shared by all runs.
TEST_F(WorkFolderTest, RemoveWorkFolderRemovesEverything) {
    SeedPseudoRandom();
    std::string work = WorkFolder();
    WriteFileBytes(PluginFolder() + "/p.so", "x");
    WriteFileBytes(work + "/pts.dat", "x");
    RemoveWorkFolder();
    EXPECT_FALSE(FolderExists(work));
    EXPECT_TRUE(FolderExists(BaseFolder()));
}

TEST(RemoveFolderContents, RemovesTheTreeButKeepsTheFolder) {
    TempDir dir;
    std::string root = dir / "root";
    fs::create_directories(root + "/a/b/c");
    WriteFileBytes(root + "/top.txt", "x");
    WriteFileBytes(root + "/a/b/c/deep.txt", "x");
    RemoveFolderContents(root);
    EXPECT_TRUE(FolderExists(root));
    EXPECT_TRUE(fs::is_empty(root));
}

// The link itself is deleted while its target folder and the file inside stay, so removal does not
// descend through links.
TEST(RemoveFolderContents, LinksAreRemovedWithoutFollowingThem) {
    TempDir dir;
    std::string outside = dir / "outside";
    fs::create_directories(outside);
    WriteFileBytes(outside + "/keep.txt", "x");
    std::string root = dir / "root";
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root + "/link");
    RemoveFolderContents(root);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/link")));
    EXPECT_TRUE(FileExists(outside + "/keep.txt"));
}

// The test changes into the temporary folder so that "abc" resolves there, and it restores the
// working directory before checking.
TEST(RemoveFolderContents, PathsShorterThanFourCharactersAreLeftAlone) {
    TempDir dir;
    fs::create_directories(dir.Path() / "abc");
    WriteFileBytes(dir / "abc/keep.txt", "x");
    auto previous = fs::current_path();
    fs::current_path(dir.Path());
    RemoveFolderContents("abc");
    fs::current_path(previous);
    EXPECT_TRUE(FileExists(dir / "abc/keep.txt"));
}

// This holds only while the test program is built as util_tests.
TEST(ProgramPath, NamesTheRunningTestProgram) {
    EXPECT_EQ(fs::path(ProgramPath()).filename(), "util_tests");
    EXPECT_EQ(ProgramFolder(), fs::path(ProgramPath()).parent_path().string());
}

// The launcher of a portable projector names the file the user started for the player
// (with the names of launcher/portable_environment.h, which the player repeats)
// it starts from the runtime cache; any other program keeps its own file.
TEST(ProgramPath, IsThePortableProjectorOnlyForThePlayerItsLauncherNames) {
    // Only the first row, with an absolute file and the running program as the named player, gives
    // the launcher's file; a different or empty player, a relative file or an empty file all keep
    // the program's own path.
    const std::string own = ProgramPath();
    struct Case {
        const char* file;
        std::string player;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"/shows/Portable", own, "/shows/Portable"},
                                           {"/shows/Portable", own + "-other", own},
                                           {"/shows/Portable", "", own},
                                           {"relative/Portable", own, own},
                                           {"", own, own}}) {
        SCOPED_TRACE(std::string(c.file) + " for " + c.player);
        setenv(PORTABLE_FILE_VARIABLE, c.file, 1);
        setenv(PORTABLE_PLAYER_VARIABLE, c.player.c_str(), 1);
        EXPECT_EQ(ProgramPath(), c.expected);
    }
    // Clearing both variables lets later tests see the real path again.
    unsetenv(PORTABLE_FILE_VARIABLE);
    unsetenv(PORTABLE_PLAYER_VARIABLE);
    EXPECT_EQ(ProgramPath(), own);
}

TEST(UserFolders, FollowTheXdgSettings) {
    std::string data = std::getenv("XDG_DATA_HOME");
    std::string home = std::getenv("HOME");
    EXPECT_EQ(ApplicationDataFolder(), data);
    EXPECT_EQ(StartMenuFolder(), data + "/applications");
    EXPECT_EQ(ProgramFilesFolder(), home + "/.local/opt");

    std::string config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigFolder(), config);
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
    for (const char* ignored : {"", "relative/config"}) {
        setenv("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ(ConfigFolder(), home + "/.config") << "XDG_CONFIG_HOME=" << ignored;
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // A line with $HOME is expanded and an absolute path is taken as it is; once the file is gone,
    // PersonalFolder falls back to HOME.
    WriteFileBytes(config + "/user-dirs.dirs",
                   "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(DesktopFolder(), home + "/Schreibtisch");
    EXPECT_EQ(PersonalFolder(), "/srv/docs");
    fs::remove(config + "/user-dirs.dirs");
    EXPECT_EQ(PersonalFolder(), home);
}
