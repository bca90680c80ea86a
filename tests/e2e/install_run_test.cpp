// An installer projector run by a user on a real (virtual) display with a scratch
// home: Return on each page installs the program and its shortcuts, the launch
// question starts the installed copy, and its desktop entry starts it again. The
// command line "2" registers the project file type and ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "builders/swf_builder.h"
#include "payload/payload_extractor.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/user_at_display.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Upper bound for each window wait and each process end, so a slow display fails the test instead
// of hanging it.
constexpr auto kLimit = 30s;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ExitedWithZero(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The program an Exec line starts: its first argument, without its quotes.
std::string ExecProgram(const std::string& desktopEntry) {
    // Searching with the leading newline skips keys such as TryExec; the 7 skipped characters are
    // the newline, "Exec=" and the opening quote.
    std::size_t exec = desktopEntry.find("\nExec=\"");
    if (exec == std::string::npos) return {};
    std::size_t start = exec + 7;
    // Without a closing quote find returns npos, and the substring runs to the end of the entry.
    return desktopEntry.substr(start, desktopEntry.find('"', start) - start);
}

class InstallRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests skip without an X display; unsetting QT_QPA_PLATFORM lets spawned programs use
        // that display instead of whatever platform the environment forces.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        unsetenv("QT_QPA_PLATFORM");
        // The desktop shortcut is read back from this folder under the scratch HOME.
        fs::create_directories(Environment("HOME") + "/Desktop");
    }

    std::string Pack(const std::string& name, const std::string& manifest) {
        WriteFileBytes(dir / (name + ".json"), manifest);
        // A packing failure is recorded but the path is still returned, so the later Spawn or file
        // check is where the test stops.
        EXPECT_TRUE(PackProjector(dir / (name + ".json"), dir / name)) << "packing " << name;
        return dir / name;
    }

    // Waits for the window, points at it and presses Return there.
    bool ReturnOn(const std::string& title) {
        auto place = user.WaitForWindow(title, kLimit);
        if (!place) return false;
        std::this_thread::sleep_for(500ms);  // let it take input
        user.MoveTo(place->CentreX(), place->CentreY());
        user.Press(UserAtDisplay::Key::Return);
        return true;
    }

    // Ends the show with that window title by Esc; true when its window went away.
    bool EndShow(const std::string& title) {
        auto place = user.WaitForWindow(title, kLimit);
        if (!place) return false;
        user.MoveTo(place->CentreX(), place->CentreY());
        user.Press(UserAtDisplay::Key::Escape);
        // Up to 100 rounds of a 100 ms lookup and a 100 ms pause give the window about 20 seconds
        // to close.
        for (int i = 0; i < 100; ++i) {
            if (!user.WaitForWindow(title, 100ms)) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    TempDir dir;
    UserAtDisplay user;
};

}  // namespace

TEST_F(InstallRun, ReturnOnEachPageInstallsTheProgramAndShortcutsThatStartIt) {
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    swf.ShowFrame();
    swf.ShowFrame();
    swf.Save(dir / "stay.swf");
    const std::string installer = Pack("setup", R"({"runType": "InstallApplication",
        "settings": {"applicationName": "Demo Show", "agreementText": "Be nice.", "windowTitle": "Installed show",
                     "checkFlashPlayer": 1},
        "playlist": [{"file": "stay.swf", "advanceMode": "Never"}]})");

    pid_t pid = Spawn({installer});
    ASSERT_GT(pid, 0);
    // Both pages carry the same title, so the pause before the second Return keeps it from landing
    // on the agreement page again.
    ASSERT_TRUE(ReturnOn("Installation")) << "no agreement page";
    std::this_thread::sleep_for(800ms);  // the installation page replaces it
    ASSERT_TRUE(ReturnOn("Installation")) << "no installation page";
    ASSERT_TRUE(ReturnOn("Success")) << "no launch question";  // Yes
    ASSERT_TRUE(ExitedWithZero(WaitFor(pid, kLimit))) << "the installer did not end";

    const std::string folder = Environment("HOME") + "/.local/opt/Demo Show";
    const std::string program = folder + "/Demo Show.exe";
    ASSERT_TRUE(fs::exists(program));
    // The installed copy needs the owner's execute bit, or the entry's Exec line could not start
    // it.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    RunType runType = RunType::InstallApplication;
    fs::create_directories(dir / "unpacked");
    // Extracting the installed program's payload reports its run type: the copy must be a player,
    // not another installer.
    EXPECT_TRUE(CPayloadExtractor().Extract(program, dir / "unpacked", runType));
    EXPECT_EQ(runType, RunType::Player);

    // The launch question's Yes started the installed copy.
    EXPECT_TRUE(EndShow("Installed show")) << "the installed program did not start, or did not end on Esc";

    const std::string menuEntry =
        ReadFileBytes(Environment("XDG_DATA_HOME") + "/applications/Programs/Demo Show/Demo Show.desktop");
    const std::string desktopEntry = ReadFileBytes(Environment("HOME") + "/Desktop/Demo Show.desktop");
    EXPECT_NE(menuEntry.find("\nName=Demo Show\n"), std::string::npos) << menuEntry;
    // The desktop shortcut must be a byte-for-byte copy of the menu entry.
    EXPECT_EQ(desktopEntry, menuEntry);
    ASSERT_EQ(ExecProgram(menuEntry), program) << menuEntry;

    pid_t started = Spawn({ExecProgram(menuEntry)});
    ASSERT_GT(started, 0);
    EXPECT_TRUE(EndShow("Installed show")) << "the shortcut's program did not show its window";
    EXPECT_TRUE(ExitedWithZero(WaitFor(started, kLimit)));
}

TEST_F(InstallRun, CommandLineTwoRegistersTheProjectFileTypeAndEnds) {
    const std::string config = Environment("XDG_CONFIG_HOME"), data = Environment("XDG_DATA_HOME");
    fs::create_directories(config);
    const std::string mimeapps = config + "/mimeapps.list";
    WriteFileBytes(mimeapps, "# kept\n[Default Applications]\ntext/html=web.desktop\n");
    const std::string installer = Pack("setup2", R"({"runType": "InstallApplication",
        "settings": {"applicationName": "Demo Show"}, "playlist": []})");
    const std::string expected =
        "# kept\n[Default Applications]\ntext/html=web.desktop\napplication/x-qzp=qzpFile.desktop\n";
    // Running twice shows registration can repeat: the second run must leave mimeapps.list as
    // after the first, with the comment and the existing default kept and the new line added once.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        pid_t pid = Spawn({installer, "2"});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(ExitedWithZero(WaitFor(pid, kLimit)));
        EXPECT_NE(ReadFileBytes(data + "/mime/packages/qzpFile.xml").find("*.qzp"), std::string::npos);
        // The registered Exec line names, in quotes, a program in the test folder where the
        // installer was packed, followed by %f for the opened file.
        EXPECT_NE(ReadFileBytes(data + "/applications/qzpFile.desktop")
                      .find("\nExec=\"" + dir.Path().string() + "/Krellix.exe\" %f\n"),
                  std::string::npos);
        EXPECT_EQ(ReadFileBytes(mimeapps), expected);
    }
}
