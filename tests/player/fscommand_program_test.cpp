/*
 * Checks FSCommandProgram, which resolves a name to a file in the movie folder's fscommand
 * subfolder and returns an empty string unless the name is a plain name of an executable file
 * there. Also checks StartFSCommandProgram, which launches such a file without arguments and
 * reports false when none is found.
 */
#include "player/fscommand_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(FSCommandProgram, OnlyAnExecutableOfTheFolderByPlainName) {
    TempDir dir;
    fs::create_directories(dir.Path() / "movie/fscommand/sub");
    fs::create_directories(dir.Path() / "elsewhere");
    WriteFileBytes(dir / "movie/fscommand/run.sh", "#!/bin/sh\n");
    chmod((dir / "movie/fscommand/run.sh").c_str(), 0755);
    WriteFileBytes(dir / "movie/fscommand/notes.txt", "not a program");
    chmod((dir / "movie/fscommand/notes.txt").c_str(), 0644);
    WriteFileBytes(dir / "elsewhere/run.sh", "#!/bin/sh\n");
    chmod((dir / "elsewhere/run.sh").c_str(), 0755);
    const std::string movie = dir / "movie";
    struct Case {
        std::string name;
        bool found;
    };
    // Rejected: a non-executable file, a missing name, a folder, the empty name, parent
    // references, absolute paths, backslash paths and names carrying extra words.
    for (const Case& c : std::vector<Case>{{"run.sh", true},
                                           {"notes.txt", false},
                                           {"absent", false},
                                           {"sub", false},
                                           {"", false},
                                           {"..", false},
                                           {"../../elsewhere/run.sh", false},
                                           {dir / "elsewhere/run.sh", false},
                                           {"sub\\..\\run.sh", false},
                                           {"run.sh -rf", false}}) {
        EXPECT_EQ(player::FSCommandProgram(movie, c.name).empty(), !c.found) << c.name;
    }
    EXPECT_EQ(player::FSCommandProgram(movie, "run.sh"), dir / "movie/fscommand/run.sh");
    // With no movie folder, nothing is found.
    EXPECT_TRUE(player::FSCommandProgram("", "run.sh").empty());
}

TEST(FSCommandProgram, StartsTheProgramWithoutArguments) {
    TempDir dir;
    fs::create_directories(dir.Path() / "fscommand");
    // Writes its argument count where the test can see it.
    WriteFileBytes(dir / "fscommand/mark", "#!/bin/sh\necho $# > \"$(dirname \"$0\")/../marked\"\n");
    chmod((dir / "fscommand/mark").c_str(), 0755);
    ASSERT_TRUE(player::StartFSCommandProgram(dir.Path().string(), "mark"));
    // Waits up to 200 × 50 ms, 10 seconds in all, for the script to leave its mark, since the test
    // does not count on the start call waiting for the script.
    for (int i = 0; i < 200 && ReadFileBytes(dir / "marked").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The script writes $#, so 0 means no arguments reached it.
    EXPECT_EQ(ReadFileBytes(dir / "marked"), "0\n");
    EXPECT_FALSE(player::StartFSCommandProgram(dir.Path().string(), "absent"));
}
