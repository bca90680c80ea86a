/*
 * Checks the xscreensaver installer end to end inside a temporary folder. It reads the payload of
 * an installer program, writes a renamed copy into the savers folder, and edits the user's
 * .xscreensaver preferences. RecordingUser captures every message, so each test can require
 * exactly one success or error line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/screen_saver_install.h"
#include "payload/payload_extractor.h"
#include "tests/support/payload_builder.h"
#include "tests/install/recording_user.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// The copy is named after the typed name, plays as a screen saver, and xscreensaver's
// preferences list and select it; the user's own entries stay.
TEST(ScreenSaverInstall, WritesTheScreenSaverCopyAndSelectsIt) {
    TempDir dir;
    fs::create_directories(dir / "scratch");
    // RunType(3) marks the installer as InstallScreenSaver; the installed copy must come out as
    // ScreenSaver instead.
    WriteFileBytes(dir / "installer",
                   PayloadBuilder().RunType(3).Entry("tempArc.arc", "project").Projector());
    WriteFileBytes(dir / ".xscreensaver",
                   "# mine\nmode:\t\trandom\nprograms:\t\t\t\t\t\t\\\n  \"Maze\" maze -root\t\\n\\\n\n");
    const ScreenSaverPlaces places{dir / "installer", dir / "scratch", dir / "savers", dir / ".xscreensaver"};
    RecordingUser user;
    XScreenSaverInstaller(places, user).Install("  My Show? ");

    // Traced from "  My Show? ": the outer blanks are dropped, and the inner blank and '?' each
    // become '_', giving My_Show_.scr.
    const std::string copy = dir / "savers/My_Show_.scr";
    EXPECT_EQ(ScreenSaverFilePath(dir / "savers", "  My Show? "), copy);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);
    RunType runType = RunType::Player;
    fs::create_directories(dir / "check");
    // Extracting the copy again shows it carries a valid payload whose run type was changed.
    ASSERT_TRUE(CPayloadExtractor().Extract(copy, dir / "check", runType));
    EXPECT_EQ(runType, RunType::ScreenSaver);
    const std::string config = ReadFileBytes(dir / ".xscreensaver");
    EXPECT_NE(config.find(copy), std::string::npos) << config;
    EXPECT_NE(config.find("\"Maze\" maze -root"), std::string::npos) << config;
    EXPECT_EQ(config.rfind("# mine\n", 0), 0u) << config;
    // Anything unpacked into scratch during installation must be removed again.
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
    EXPECT_EQ(user.shown,
              std::vector<std::string>{"Success: Screensaver installation is finished successfully"});
}

TEST(ScreenSaverInstall, AProgramWithoutAPayloadFailsAndSelectsNothing) {
    TempDir dir;
    fs::create_directories(dir / "scratch");
    // With no payload, nothing is written, not even a fresh preferences file.
    WriteFileBytes(dir / "installer", "not a projector");
    const ScreenSaverPlaces places{dir / "installer", dir / "scratch", dir / "savers", dir / ".xscreensaver"};
    RecordingUser user;
    XScreenSaverInstaller(places, user).Install("Show");
    EXPECT_FALSE(fs::exists(dir / "savers/Show.scr"));
    EXPECT_FALSE(fs::exists(dir / ".xscreensaver"));
    EXPECT_EQ(user.shown, std::vector<std::string>{"Error: Failed to install the screensaver"});
}
