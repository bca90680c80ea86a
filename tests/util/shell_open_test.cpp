/*
 * Tests starting programs without a shell. ArgumentWriter makes a script that sleeps, then writes
 * each argument on its own line. This lets the tests see how SplitArguments divided the text,
 * whether the call waited, and that $(...) or ';' reached the program as literal characters rather
 * than being run. ShellOpenAndWait calls its pump repeatedly while waiting and stops waiting once
 * the pump returns false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "util/file_tests.h"
#include "util/shell_open.h"

namespace fs = std::filesystem;

namespace {

// A program that writes each of its arguments on a line of `output`, after a pause.
std::string ArgumentWriter(const TempDir& dir, const std::string& output, double pause) {
    std::string path = dir / "writer.sh";
    // The output path goes inside single quotes in the script, so it must not contain a quote
    // itself.
    WriteFileBytes(
        path, "#!/bin/sh\nsleep " + std::to_string(pause) + "\nprintf '%s\\n' \"$@\" > '" + output + "'\n");
    // owner_all includes the execute bit, so the script can be started directly.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

}  // namespace

TEST(SplitArguments, BlanksSeparateAndQuotesGroup) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    };
    // Blanks split the text and double quotes group it, even into an empty argument. A backslash
    // makes a quote literal, and shell symbols stay plain characters.
    for (const auto& c : std::vector<Case>{
             {"", {}},
             {"  a  b ", {"a", "b"}},
             {"\"two words\" x", {"two words", "x"}},
             {"\"\"", {""}},
             {"say\\\"hi\\\"", {"say\"hi\""}},
             {"$(touch x) ;rm", {"$(touch", "x)", ";rm"}},
         }) {
        EXPECT_EQ(SplitArguments(c.text), c.arguments) << c.text;
    }
}

TEST(ShellOpenAndWait, StartsTheProgramWithItsArgumentsAndWaits) {
    TempDir dir;
    std::string output = dir / "args.txt";
    std::string program = ArgumentWriter(dir, output, 0.3);
    int pumps = 0;
    EXPECT_TRUE(ShellOpenAndWait(program, "one \"two three\" \"$(touch pwned)\";date", [&](int) {
        ++pumps;
        return true;
    }));
    // The $(touch pwned) text must arrive verbatim, and no pwned file may appear, showing nothing
    // expanded it.
    EXPECT_EQ(ReadFileBytes(output), "one\ntwo three\n$(touch pwned);date\n");
    // More than one pump call shows the pump runs repeatedly during the 0.3 s pause.
    EXPECT_GT(pumps, 1);
    EXPECT_FALSE(PathExists(dir / "pwned"));
}

TEST(ShellOpenAndWait, StopsWaitingWhenThePumpReportsQuit) {
    TempDir dir;
    std::string program = ArgumentWriter(dir, dir / "late.txt", 2);
    int pumps = 0;
    // The pump returns false on its second call, so waiting ends well before the 2 s pause and the
    // call still returns true. The absent late.txt shows it returned before the script wrote.
    EXPECT_TRUE(ShellOpenAndWait(program, "", [&](int) { return ++pumps < 2; }));
    EXPECT_EQ(pumps, 2);
    EXPECT_FALSE(FileExists(dir / "late.txt"));
}

TEST(ShellOpen, MissingFileIsRefused) {
    TempDir dir;
    EXPECT_FALSE(ShellOpen(dir / "missing.exe", ""));
    EXPECT_FALSE(ShellOpenAndWait(dir / "missing.exe", "", [](int) { return true; }));
}

TEST(ShellOpen, ReturnsWithoutWaiting) {
    TempDir dir;
    std::string output = dir / "args.txt";
    std::string program = ArgumentWriter(dir, output, 0.5);
    EXPECT_TRUE(ShellOpen(program, "a"));
    EXPECT_FALSE(FileExists(output));  // the program is still in its pause
    // Let it finish before the folder goes away.
    for (int i = 0; i < 100 && ReadFileBytes(output) != "a\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop above waits at most 100 × 50 ms = 5 s, after which the one argument must be on its
    // line.
    EXPECT_EQ(ReadFileBytes(output), "a\n");
}

// Only an executable regular file counts, in the order of PATH's folders.
TEST(FindProgramOnPath, TakesTheFirstExecutableFileOfThePathsFolders) {
    TempDir dir;
    for (const char* folder : {"a", "b", "c"}) fs::create_directories(dir / folder);
    WriteFileBytes(dir / "a/tool", "not executable");
    fs::create_directories(dir / "b/tool");  // a folder of that name
    WriteFileBytes(dir / "c/tool", "#!/bin/sh\n");
    fs::permissions(dir / "c/tool", fs::perms::owner_all);
    const char* saved = std::getenv("PATH");
    const std::string before = saved ? saved : "";
    // The empty entry between b and c must be skipped. a holds a non-executable tool and b a
    // folder named tool, so only c/tool qualifies.
    setenv("PATH", (dir / "a" + ":" + (dir / "b") + "::" + (dir / "c")).c_str(), 1);
    EXPECT_EQ(FindProgramOnPath("tool"), dir / "c/tool");
    EXPECT_EQ(FindProgramOnPath("absent"), "");
    // PATH is restored from the saved copy, and an unset PATH comes back as an empty one.
    setenv("PATH", before.c_str(), 1);
}
