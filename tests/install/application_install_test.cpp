/*
 * Tests the application installation end to end in a temporary folder. A builder writes an
 * installer whose payload has run type 1. InstallApplication copies it into the chosen folder as a
 * program with run type 0, writes menu and desktop shortcuts, then talks to a RecordingUser that
 * stores each message shown and each program launched. PlanShortcuts is checked on its own for the
 * paths it derives from the folder name. The fixture points the install at that installer, a
 * scratch folder, a menu folder that does not exist yet and a desktop folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/application_install.h"
#include "payload/payload_extractor.h"
#include "tests/support/payload_builder.h"
#include "tests/install/recording_user.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// This is the closing message when a launch is offered; the RecordingUser's answerYes decides
// whether the program is then launched.
const std::string kLaunchQuestion =
    "Success? Installation is finished successfully. Do you want to launch the application now?";

class ApplicationInstall : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "scratch");
        fs::create_directories(dir / "desktop");
        // The installer carries one payload entry named tempArc.arc, and RunType(1) sets the value
        // that the install turns into 0 in its copy.
        WriteFileBytes(dir / "installer",
                       PayloadBuilder().RunType(1).Entry("tempArc.arc", "project").Projector());
        // The installer is made executable for its owner; the installed copy is later checked for
        // owner_exec too.
        fs::permissions(dir / "installer", fs::perms::owner_all);
        // These are the installer to copy, a scratch folder, the menu folder and the desktop
        // folder. The menu folder is left missing, so the install has to create it.
        places = {dir / "installer", dir / "scratch", dir / "menu", dir / "desktop"};
    }

    RunType RunTypeOf(const std::string& program) {
        RunType runType = RunType::InstallApplication;
        fs::create_directories(dir / "check");
        // Extract reports the payload's run type through runType. The starting value
        // InstallApplication is not the one the tests expect, so a Player result has to come from
        // the copied program.
        CPayloadExtractor().Extract(program, dir / "check", runType);
        return runType;
    }

    TempDir dir;
    InstallPlaces places;
    RecordingUser user;
};

}  // namespace

// The program, the group folder and the links are all named after the last component of the
// install folder. Menu links go under Programs in the menu folder, and the help link's name adds "
// Help File". ApplicationFolderIn joins a parent and a name with one slash.
TEST(ShortcutPlan, FolderNamesTheProgramTheStartMenuGroupAndTheLinks) {
    ShortcutPlan plan =
        PlanShortcuts("/home/u/.local/opt/Demo Show", "/home/u/.local/share/applications", "/home/u/Desktop");
    EXPECT_EQ(plan.name, "Demo Show");
    EXPECT_EQ(plan.programPath, "/home/u/.local/opt/Demo Show/Demo Show.exe");
    EXPECT_EQ(plan.groupFolder, "/home/u/.local/share/applications/Programs/Demo Show");
    EXPECT_EQ(plan.mainLink, "/home/u/.local/share/applications/Programs/Demo Show/Demo Show.desktop");
    EXPECT_EQ(plan.helpLink,
              "/home/u/.local/share/applications/Programs/Demo Show/Demo Show Help File.desktop");
    EXPECT_EQ(plan.helpDescription, "Demo Show Help File");
    EXPECT_EQ(plan.desktopLink, "/home/u/Desktop/Demo Show.desktop");
    EXPECT_EQ(ApplicationFolderIn("/home/u/.local/opt", "Zuzaz Uzidevove"),
              "/home/u/.local/opt/Zuzaz Uzidevove");
}

TEST_F(ApplicationInstall, WritesThePlayerCopyAndItsShortcutsThenAsksToLaunch) {
    const std::string folder = dir / "opt/Demo Show";  // its parent is missing too
    user.answerYes = true;
    ApplicationInstallOptions options;
    // Default options, as the assertions below show, give a desktop shortcut, no help shortcut and
    // the launch question.
    ASSERT_EQ(InstallApplication(folder, options, places, user), InstallOutcome::Installed);

    const std::string program = folder + "/Demo Show.exe";
    EXPECT_EQ(RunTypeOf(program), RunType::Player);
    // The copy has to be runnable by its owner.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    const std::string source = ReadFileBytes(dir / "installer"), copy = ReadFileBytes(program);
    ASSERT_EQ(copy.size(), source.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < copy.size(); ++i) differing += copy[i] != source[i];
    // Equal sizes plus a count of differing bytes show that the program is a byte copy of the
    // installer, not a rebuilt file.
    EXPECT_EQ(differing, 1u) << "only the run type changes (1 to 0)";

    // Exec quotes the program path, which here contains a space.
    const std::string exec = "Exec=\"" + program + "\"\n";
    EXPECT_NE(ReadFileBytes(dir / "menu/Programs/Demo Show/Demo Show.desktop").find(exec), std::string::npos);
    EXPECT_NE(ReadFileBytes(dir / "desktop/Demo Show.desktop").find("Name=Demo Show\n"), std::string::npos);
    // Without options.helpShortcut there is no help link.
    EXPECT_FALSE(fs::exists(dir / "menu/Programs/Demo Show/Demo Show Help File.desktop"));
    // The question is asked once and, answered yes, the program is launched once by its full path.
    EXPECT_EQ(user.shown, std::vector<std::string>{kLaunchQuestion});
    EXPECT_EQ(user.launched, std::vector<std::string>{program});
}

// Each case starts from fresh opt, menu and desktop folders with cleared messages, so one
// install's files cannot satisfy the next case. launched is not cleared because no case here
// launches.
TEST_F(ApplicationInstall, OptionsDecideTheHelpAndDesktopShortcutsAndTheClosingMessage) {
    WriteFileBytes(dir / "guide.html", "<p>guide</p>");
    struct Case {
        const char* why;
        ApplicationInstallOptions options;
        std::string helpExec;  // empty: no help shortcut
        bool desktop;
        std::vector<std::string> shown;
    };
    ApplicationInstallOptions helpFile;
    helpFile.helpShortcut = true;
    helpFile.helpFile = dir / "guide.html";
    helpFile.desktopShortcut = false;
    helpFile.launchAfterInstall = false;
    // helpAddress starts as a copy of helpFile, switches to a location used as given, and turns
    // the desktop shortcut back on.
    ApplicationInstallOptions helpAddress = helpFile;
    helpAddress.helpIsFile = false;
    helpAddress.helpLocation = "http://example.org/help";
    helpAddress.desktopShortcut = true;
    // With launchAfterInstall off the closing message is a plain success note. With it on and the
    // default RecordingUser answer, the question is shown and nothing launches.
    const std::vector<Case> cases{
        {"help file copied beside the program",
         helpFile,
         "xdg-open \"" + dir / "opt/Show/guide.html" + "\"",
         false,
         {"Success: Installation is finished successfully"}},
        {"help location used as it is",
         helpAddress,
         "xdg-open \"http://example.org/help\"",
         true,
         {"Success: Installation is finished successfully"}},
        {"declined launch", ApplicationInstallOptions{}, "", true, {kLaunchQuestion}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(dir / "opt");
        fs::remove_all(dir / "menu");
        fs::remove_all(dir / "desktop");
        fs::create_directories(dir / "desktop");
        user.shown.clear();
        ASSERT_EQ(InstallApplication(dir / "opt/Show", c.options, places, user), InstallOutcome::Installed);
        const std::string helpLink = dir / "menu/Programs/Show/Show Help File.desktop";
        if (c.helpExec.empty()) {
            EXPECT_FALSE(fs::exists(helpLink));
        } else {
            EXPECT_NE(ReadFileBytes(helpLink).find("Name=Show Help File\nExec=" + c.helpExec + "\n"),
                      std::string::npos)
                << ReadFileBytes(helpLink);
        }
        // The help file is copied into the install folder beside the program, and the help link
        // opens that copy rather than the original.
        if (c.options.helpShortcut && c.options.helpIsFile) {
            EXPECT_EQ(ReadFileBytes(dir / "opt/Show/guide.html"), "<p>guide</p>");
        }
        EXPECT_EQ(fs::exists(dir / "desktop/Show.desktop"), c.desktop);
        EXPECT_EQ(user.shown, c.shown);
        EXPECT_TRUE(user.launched.empty());
    }
}

// An empty folder returns StayOnPage instead of Failed, with its own message.
TEST_F(ApplicationInstall, AnEmptyFolderKeepsThePageOpenWithItsMessage) {
    EXPECT_EQ(InstallApplication("", {}, places, user), InstallOutcome::StayOnPage);
    EXPECT_EQ(user.shown, std::vector<std::string>{"Error: Please type in a valid application folder"});
}

TEST_F(ApplicationInstall, FailuresEndWithTheMessageAndLeaveNothingHalfWritten) {
    const std::vector<std::string> failed{"Error: Failed to install the application"};

    // A program file without a payload cannot be copied with another run type.
    InstallPlaces noPayload = places;
    // The file exists but has no payload, so there is no run type to rewrite. The install fails
    // before creating the target folder, as the check on opt shows.
    WriteFileBytes(dir / "plain", "no payload here");
    noPayload.programPath = dir / "plain";
    EXPECT_EQ(InstallApplication(dir / "opt/Show", {}, noPayload, user), InstallOutcome::Failed);
    EXPECT_EQ(user.shown, failed);
    EXPECT_FALSE(fs::exists(dir / "opt"));

    // A folder that cannot be created: a file stands in its way.
    user.shown.clear();
    // A regular file named blocked makes blocked/Show impossible to create, and that file's
    // content has to survive the attempt.
    WriteFileBytes(dir / "blocked", "a file, not a folder");
    EXPECT_EQ(InstallApplication(dir / "blocked/Show", {}, places, user), InstallOutcome::Failed);
    EXPECT_EQ(user.shown, failed);
    EXPECT_EQ(ReadFileBytes(dir / "blocked"), "a file, not a folder");

    // A program file that cannot be written: its name is taken by a folder. The
    // failure leaves no temporary file, and no shortcut points at a missing program.
    user.shown.clear();
    // A directory sits at the program's path, so writing the program fails; the keep file guards
    // against that directory being removed.
    fs::create_directories(dir / "taken/Show/Show.exe");
    WriteFileBytes(dir / "taken/Show/Show.exe/keep", "kept");
    EXPECT_EQ(InstallApplication(dir / "taken/Show", {}, places, user), InstallOutcome::Failed);
    EXPECT_EQ(user.shown, failed);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "taken/Show"))
        left.push_back(entry.path().filename());
    // Only the blocking Show.exe folder remains in the install folder, so no temporary file from
    // the copy is left behind.
    EXPECT_EQ(left, std::vector<std::string>{"Show.exe"});
    EXPECT_EQ(ReadFileBytes(dir / "taken/Show/Show.exe/keep"), "kept");
    // No menu group exists, so shortcuts are not written once the program copy has failed.
    EXPECT_FALSE(fs::exists(dir / "menu/Programs/Show"));
}
