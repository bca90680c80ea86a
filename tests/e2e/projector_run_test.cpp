// A packed projector run as its own process on a real (virtual) display: it plays
// its playlist, ends by itself on "Exit", ends cleanly on SIGTERM, and its work folder
// never outlives it; a folder left by a crashed run goes at the next start-up. A user
// at the display ends it with Esc or its context menu, ends a screen-saver run by
// moving the mouse, and cannot start a second copy of a single-instance project. A
// fault in a plug-in leaves a crash report and shows the error report dialog.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/user_at_display.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Generous bounds: a run that has not ended by then has hung.
constexpr auto kRunLimit = 90s;
// Bound for things that should happen promptly: a window or work folder appearing, a process
// ending after a signal or key, and the tool's import and pack runs.
constexpr auto kSignalLimit = 30s;

// Each packed run unpacks into a folder under $XDG_DATA_HOME/Velviewer, and the tests judge
// clean-up only by what is left there.
std::string BaseFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Velviewer"; }

std::vector<fs::path> RunFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    // The error_code overloads make a missing base folder, or a listing error, end the loop with
    // what was gathered so far instead of throwing. Plain files are left out, so only folders
    // count as runs.
    for (fs::directory_iterator it(BaseFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory()) folders.push_back(it->path());
    return folders;
}

// Waits until a run folder other than those in `known` holds its unpacked project.
std::optional<fs::path> WaitForNewRunFolder(const std::vector<fs::path>& known) {
    // Polls every 50 ms for up to kSignalLimit. A folder counts only once it holds Workspace, so
    // one that has just been created and not yet filled is not returned. Passing earlier folders
    // in `known` lets a test pick out the second of two runs.
    auto deadline = std::chrono::steady_clock::now() + kSignalLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& folder : RunFolders())
            if (std::find(known.begin(), known.end(), folder) == known.end() &&
                fs::exists(folder / "Workspace"))
                return folder;
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// A movie of `frames` frames whose first frame sends `command` (none when empty).
void WriteMovie(const std::string& path, int frames, const std::string& command) {
    // Version 6, 320 by 240, 12 frames a second. A solid box gives each frame something visible to
    // draw.
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    swfbuild::ShapeBuilder box;
    box.Rect(20, 20, 100, 80, box.AddFill(swfbuild::FillStyle::Solid({200, 60, 60, 255})));
    swf.Place(swf.DefineShape(box), 1);
    // The action is attached before any ShowFrame, so the command runs on the first frame. For
    // example, frames=8 then plays for 8/12 ≈ 0.67 s.
    if (!command.empty()) {
        ActionAssembler a;
        a.GetUrl("FSCommand:" + command, "");
        swf.DoAction(a.Bytes());
    }
    for (int i = 0; i < frames; ++i) swf.ShowFrame();
    swf.Save(path);
}

class ProjectorRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test here starts a windowed program, so a missing display skips the test instead
        // of failing it.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        unsetenv("QT_QPA_PLATFORM");  // the real window system of the display
    }

    // Packs a manifest written into the temporary folder; returns the projector's path.
    std::string Pack(const std::string& name, const std::string& manifest) {
        // A failed pack is recorded with EXPECT, not ASSERT, so the path is still returned and the
        // test fails later, where it uses the missing file.
        std::string manifestPath = dir / (name + ".json");
        WriteFileBytes(manifestPath, manifest);
        std::string output = dir / name;
        EXPECT_TRUE(PackProjector(manifestPath, output)) << "packing " << name;
        return output;
    }

    // Three items: the first ends by playing through, the second moves on by
    // fscommand, the third calls "Exit".
    std::string ThreeItemShow() {
        // The first movie's 8 frames at 12 a second last about 0.67 s, just under its 0.7 s
        // duration. The second and third items never advance on their own, so only their
        // fscommands move the show on and end it.
        WriteMovie(dir / "first.swf", 8, "");
        WriteMovie(dir / "second.swf", 1, "PlayNextItem");
        WriteMovie(dir / "third.swf", 1, "Exit");
        return Pack("show", R"({
            "settings": {"windowTitle": "End-to-end show", "checkFlashPlayer": 0},
            "playlist": [
              {"file": "first.swf", "advanceMode": "AtMovieEnd", "duration": 0.7},
              {"file": "second.swf", "advanceMode": "Never"},
              {"file": "third.swf", "advanceMode": "Never"}
            ]})");
    }

    // One movie that stays until the program is ended from outside.
    std::string EndlessShow() {
        // No settings at all, and an item that never advances and sends no command: it runs until
        // it is ended from outside.
        WriteMovie(dir / "stay.swf", 2, "");
        return Pack("endless", R"({
            "playlist": [{"file": "stay.swf", "advanceMode": "Never"}]})");
    }

    // One movie that stays, in a project of these settings (JSON members).
    std::string StayingShow(const std::string& name, const std::string& settings,
                            const std::string& runType = "Player") {
        WriteMovie(dir / "stay.swf", 2, "");
        // Settings are spliced in as raw JSON members, so callers pass comma-separated "name":
        // value pairs without braces. runType defaults to Player, and the screen-saver tests pass
        // ScreenSaver.
        return Pack(name, R"({"runType": ")" + runType + R"(", "settings": {)" + settings +
                              R"(}, "playlist": [{"file": "stay.swf", "advanceMode": "Never"}]})");
    }

    // Starts the projector and waits until its window with that title is shown.
    std::optional<UserAtDisplay::Place> StartAndWaitForWindow(const std::vector<std::string>& args,
                                                              const std::string& title, pid_t& pid) {
        // pid is handed back through the reference even when no window appears, so the caller can
        // still signal and collect the process. After a failed spawn it holds the non-positive
        // result and nothing is waited for.
        pid = Spawn(args);
        if (pid <= 0) return std::nullopt;
        auto place = user.WaitForWindow(title, kSignalLimit);
        std::this_thread::sleep_for(300ms);  // let the movie start
        return place;
    }

    // Looks without collecting the exit status, which WaitFor still wants.
    bool StillRunning(pid_t pid) {
        // WNOWAIT leaves an ended child uncollected for a later WaitFor, and WNOHANG returns at
        // once. info is zeroed first so that si_pid reads 0 when no change of state is reported. A
        // failed waitid, such as for a child already collected, counts as not running.
        siginfo_t info{};
        return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // Each test gets its own temporary folder for movies, manifests and packed projectors. It also
    // gets one UserAtDisplay for finding windows and sending pointer and key input.
    TempDir dir;
    UserAtDisplay user;
};

// A movie of `frames` frames that stops on its last one.
void WriteMovieStoppingAtItsEnd(const std::string& path, int frames) {
    // With frames=6, five empty frames are shown and Stop is attached to the sixth, so the
    // playhead halts on the last frame.
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    for (int i = 1; i < frames; ++i) swf.ShowFrame();
    ActionAssembler stop;
    stop.Action(ActionAssembler::Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();
    swf.Save(path);
}

// A movie that calls fscommand("quit") on its third frame.
std::string MovieQuittingOnItsThirdFrame() {
    // Two empty frames, the quit command on the third, and a fourth frame after it. The bytes are
    // returned rather than saved, so the same movie can go both into a .swf file and into a
    // standalone projector.
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    swf.ShowFrame();
    swf.ShowFrame();
    ActionAssembler quit;
    quit.GetUrl("FSCommand:quit", "");
    swf.DoAction(quit.Bytes());
    swf.ShowFrame();
    swf.ShowFrame();
    return swf.Bytes();
}

// A standalone-player projector: a program, the movie, then the signature word
// 0xFA123456 and the movie's length, both little-endian.
std::string StandalonePlayerProjector(const std::string& program, const std::string& movie) {
    // The footer is eight bytes: the signature, then the movie length as 32 bits, low byte first.
    // A 300-byte movie gives 2C 01 00 00.
    std::string file = program + movie + "\x56\x34\x12\xFA";
    for (int i = 0; i < 4; ++i) file += static_cast<char>((movie.size() >> (8 * i)) & 0xFF);
    return file;
}

}  // namespace

TEST_F(ProjectorRun, TheBarePlayerPlaysANamedMovieOrStandaloneProjectorUntilItQuits) {
    const std::string movie = MovieQuittingOnItsThirdFrame();
    WriteFileBytes(dir / "quits.swf", movie);
    // The projector tool's own file bytes are used as the program part, followed by the movie and
    // the footer.
    WriteFileBytes(dir / "quits.exe", StandalonePlayerProjector(ReadFileBytes(PROJECTOR_TOOL_PATH), movie));
    for (const char* name : {"quits.swf", "quits.exe"}) {
        SCOPED_TRACE(name);
        // The same movie, named directly and inside the standalone projector, must end the player
        // through its quit on frame three. Each run must exit with status 0 and leave no run
        // folder.
        pid_t pid = Spawn({PROJECTOR_PATH, dir / name});
        ASSERT_GT(pid, 0);
        auto status = WaitFor(pid, kRunLimit);
        ASSERT_TRUE(status) << "the movie did not end the program";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_TRUE(RunFolders().empty());
    }
}

TEST_F(ProjectorRun, ANamedMovieStartsAProgramOfTheFscommandFolderBesideIt) {
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    ActionAssembler exec;
    // Both exec commands are on frame one and quit is on frame three. mark lies in the fscommand
    // folder beside the movie, while ../outside points at a script one level above it.
    exec.GetUrl("FSCommand:exec", "mark");
    exec.GetUrl("FSCommand:exec", "../outside");
    swf.DoAction(exec.Bytes());
    swf.ShowFrame();
    swf.ShowFrame();
    ActionAssembler quit;
    quit.GetUrl("FSCommand:quit", "");
    swf.DoAction(quit.Bytes());
    swf.ShowFrame();
    fs::create_directories(dir.Path() / "movie/fscommand");
    swf.Save(dir / "movie/runs.swf");
    // mark writes its argument count to dir/marked, and outside only creates dir/escaped. Both are
    // made executable by their owner below, so only the player decides whether they run.
    WriteFileBytes(dir / "movie/fscommand/mark", "#!/bin/sh\necho \"$#\" > \"" + dir / "marked" + "\"\n");
    WriteFileBytes(dir / "movie/outside", "#!/bin/sh\ntouch \"" + dir / "escaped" + "\"\n");
    fs::permissions(dir / "movie/fscommand/mark", fs::perms::owner_all);
    fs::permissions(dir / "movie/outside", fs::perms::owner_all);
    pid_t pid = Spawn({PROJECTOR_PATH, dir / "movie/runs.swf"});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // The started script may finish after the player has exited, so this waits up to 100 × 50 ms =
    // 5 s for its mark.
    for (int i = 0; i < 100 && !fs::exists(dir / "marked"); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ReadFileBytes(dir / "marked"), "0\n");  // started, with no arguments
    EXPECT_FALSE(fs::exists(dir / "escaped"));
}

TEST_F(ProjectorRun, AnImportedStandaloneProjectorPlaysUntilItsMovieQuits) {
    WriteFileBytes(dir / "quits.exe", StandalonePlayerProjector(ReadFileBytes(PROJECTOR_TOOL_PATH),
                                                                MovieQuittingOnItsThirdFrame()));
    // The tool imports the standalone projector into one of this project's own, bound to
    // PROJECTOR_PATH as its player. The result must then play by itself and end at the movie's
    // quit.
    pid_t tool = Spawn({PROJECTOR_TOOL_PATH, "import", dir / "quits.exe", "-o", dir / "imported", "--player",
                        PROJECTOR_PATH});
    ASSERT_GT(tool, 0);
    auto imported = WaitFor(tool, kSignalLimit);
    ASSERT_TRUE(imported && WIFEXITED(*imported) && WEXITSTATUS(*imported) == 0);
    pid_t pid = Spawn({dir / "imported"});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status) << "the movie did not end the program";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, TheBarePlayerPlaysAProjectorOfOursCarriedByAForeignProgramToExit) {
    WriteMovie(dir / "bye.swf", 1, "Exit");
    WriteFileBytes(dir / "manifest.json",
                   R"({"settings": {"windowTitle": "Carried show", "checkFlashPlayer": 0},
        "playlist": [{"file": "bye.swf", "advanceMode": "Never"}]})");
    // The file is a short string beginning with MZ. Packing onto it and opening the result with
    // the bare player checks that the show is played from the carried package.
    WriteFileBytes(dir / "carrier.exe", "MZ\x90 a program built for another system");
    pid_t tool = Spawn({PROJECTOR_TOOL_PATH, "pack", dir / "manifest.json", "-o", dir / "carried.exe",
                        "--player", dir / "carrier.exe", "--keep-symbols"});
    ASSERT_GT(tool, 0);
    auto packed = WaitFor(tool, kSignalLimit);
    ASSERT_TRUE(packed && WIFEXITED(*packed) && WEXITSTATUS(*packed) == 0);
    pid_t pid = Spawn({PROJECTOR_PATH, dir / "carried.exe"});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, TheBarePlayerGivenAFileItCannotPlaySaysSoAndEndsWithStatusOne) {
    WriteFileBytes(dir / "notes.txt", "not a movie\n");
    const std::string programName = std::filesystem::path(PROJECTOR_PATH).filename();
    // A folder, a text file and a missing file are each handled the same way. Each must give a
    // message box titled with the program's file name and keep the process open until Return. The
    // program then exits with status 1 and leaves no run folder.
    for (const std::string& path : {dir.Path().string(), dir / "notes.txt", dir / "absent.swf"}) {
        SCOPED_TRACE(path);
        pid_t pid = Spawn({PROJECTOR_PATH, path});
        ASSERT_GT(pid, 0);
        // The message box, titled with the program's name, waits for the user.
        auto box = user.WaitForWindow(programName, kSignalLimit);
        ASSERT_TRUE(box) << "no message box";
        // Checked while the box is up, which shows that the program waits for the user instead of
        // exiting first.
        EXPECT_TRUE(StillRunning(pid));
        user.MoveTo(box->CentreX(), box->CentreY());
        user.Press(UserAtDisplay::Key::Return);
        auto status = WaitFor(pid, kSignalLimit);
        ASSERT_TRUE(status && WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        EXPECT_TRUE(RunFolders().empty());
    }
}

TEST_F(ProjectorRun, ThreeItemShowEndsByItselfAndLeavesNoWorkFolder) {
    std::string show = ThreeItemShow();
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";
    // Only a normal exit is required here, not a particular status, and the show must reach Exit
    // by itself within kRunLimit.
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, SigtermRemovesTheWorkFolder) {
    std::string show = EndlessShow();
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);
    // Waiting for the unpacked folder makes SIGTERM arrive after the work folder exists, so the
    // final check tests its removal.
    auto folder = WaitForNewRunFolder({});
    ASSERT_TRUE(folder) << "no work folder appeared";
    std::this_thread::sleep_for(1s);  // let the window come up and play
    kill(pid, SIGTERM);
    auto status = WaitFor(pid, kSignalLimit);
    ASSERT_TRUE(status) << "SIGTERM did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_FALSE(fs::exists(*folder));
}

TEST_F(ProjectorRun, FolderOfACrashedRunGoesAtTheNextStartWhileLiveRunsKeepTheirs) {
    std::string endless = EndlessShow();
    std::string show = ThreeItemShow();

    // A run killed outright leaves its folder behind.
    pid_t crashed = Spawn({endless});
    auto crashedFolder = WaitForNewRunFolder({});
    ASSERT_TRUE(crashedFolder);
    // SIGKILL cannot be handled, so no clean-up runs and the folder stays, just as a crash would
    // leave it.
    kill(crashed, SIGKILL);
    // Collects the killed child so its status is taken before the next starts.
    WaitFor(crashed, kSignalLimit);
    ASSERT_TRUE(fs::exists(*crashedFolder));

    // Another run is still going while the next one starts.
    pid_t live = Spawn({endless});
    // The crashed folder is passed as known, so this returns the live run's new folder and not the
    // leftover one.
    auto liveFolder = WaitForNewRunFolder({*crashedFolder});
    ASSERT_TRUE(liveFolder);

    pid_t next = Spawn({show});
    auto status = WaitFor(next, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";

    // The next start took only the dead run's folder and left the live run's archive in place.
    EXPECT_FALSE(fs::exists(*crashedFolder));
    EXPECT_TRUE(fs::exists(*liveFolder / "tempArc.arc"));

    kill(live, SIGTERM);
    ASSERT_TRUE(WaitFor(live, kSignalLimit));
    // Once the live run ends by SIGTERM, no folder of any of the three runs is left.
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, EscEndsADefaultProjectAndItsWorkFolderGoes) {
    std::string show = StayingShow("esc", R"("windowTitle": "Esc show")");
    pid_t pid = -1;
    auto place = StartAndWaitForWindow({show}, "Esc show", pid);
    ASSERT_TRUE(place) << "the window did not appear";
    auto folder = WaitForNewRunFolder({});
    ASSERT_TRUE(folder);
    // Escape is pressed with the pointer over the window's centre. The process must then exit
    // normally, and its own work folder must be gone.
    user.MoveTo(place->CentreX(), place->CentreY());
    user.Press(UserAtDisplay::Key::Escape);
    auto status = WaitFor(pid, kSignalLimit);
    ASSERT_TRUE(status) << "Esc did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_FALSE(fs::exists(*folder));
}

TEST_F(ProjectorRun, WithExitOnEscapeOffEscDoesNothing) {
    std::string show = StayingShow("noesc", R"("windowTitle": "No Esc show", "exitOnEscape": 0)");
    pid_t pid = -1;
    auto place = StartAndWaitForWindow({show}, "No Esc show", pid);
    ASSERT_TRUE(place) << "the window did not appear";
    user.MoveTo(place->CentreX(), place->CentreY());
    user.Press(UserAtDisplay::Key::Escape);
    // After 1.5 s to act on the key, the program must still be running and its window must still
    // be found.
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(StillRunning(pid)) << "Esc ended the program";
    EXPECT_TRUE(user.WaitForWindow("No Esc show", 100ms)) << "Esc closed the window";
    // SIGTERM ends the program so it does not outlive the test.
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitFor(pid, kSignalLimit));
}

TEST_F(ProjectorRun, ExitFromTheContextMenuEndsTheProgram) {
    // rightMouseMode 1 gives the window the context menu that the right click opens.
    std::string show = StayingShow("menu", R"("windowTitle": "Menu show", "rightMouseMode": 1)");
    pid_t pid = -1;
    auto place = StartAndWaitForWindow({show}, "Menu show", pid);
    ASSERT_TRUE(place) << "the window did not appear";
    user.MoveTo(place->CentreX(), place->CentreY());
    user.Click(UserAtDisplay::Button::Right);
    std::this_thread::sleep_for(800ms);  // the menu opens 100 ms after the click
    // The right click alone must not end the program.
    EXPECT_TRUE(StillRunning(pid));
    // Up from nothing selected picks the last item, "Exit".
    user.Press(UserAtDisplay::Key::Up);
    user.Press(UserAtDisplay::Key::Return);
    auto status = WaitFor(pid, kSignalLimit);
    ASSERT_TRUE(status) << "Exit from the menu did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, ScreenSaverRunEndsOnMouseMovementUnlessMovesAreIgnored) {
    // Two passes: in one, mouse movement ends the screen saver; in the other, movement is ignored.
    // Each pass is packed under its own name.
    for (bool ignoreMoves : {false, true}) {
        std::string settings =
            R"("windowTitle": "Saver", "checkFlashScreenSaver": 0, "saverIgnoreMouseMove": )" +
            std::string(ignoreMoves ? "1" : "0");
        std::string saver = StayingShow(ignoreMoves ? "saver-still" : "saver", settings, "ScreenSaver");
        pid_t pid = -1;
        // /s asks for a screen-saver run. Its window must cover the whole screen from the top-left
        // corner.
        auto place = StartAndWaitForWindow({saver, "/s"}, "Saver", pid);
        ASSERT_TRUE(place) << "the screen saver's window did not appear";
        const UserAtDisplay::Place screen = user.Screen();
        EXPECT_TRUE(place->x == 0 && place->y == 0 && place->width == screen.width &&
                    place->height == screen.height)
            << "the screen saver covers " << place->width << "x" << place->height << "+" << place->x << "+"
            << place->y << " of a " << screen.width << "x" << screen.height << " screen";
        std::this_thread::sleep_for(1500ms);  // armed after its first second
        // The first movement is the reference, the next ones end the run.
        for (int step = 0; step < 4 && StillRunning(pid); ++step) {
            // Moves go to (100,100), (140,130), (180,160) and (220,190), stopping early once the
            // program has ended. Each move is followed by 300 ms for the program to react.
            user.MoveTo(100 + 40 * step, 100 + 30 * step);
            std::this_thread::sleep_for(300ms);
        }
        // When moves are ignored, all four moves leave the program running, and Escape ends it
        // instead. The wait below then covers both passes.
        if (ignoreMoves) {
            EXPECT_TRUE(StillRunning(pid)) << "a mouse movement ended a run that ignores them";
            user.Press(UserAtDisplay::Key::Escape);  // the exit keys still apply
        }
        auto status = WaitFor(pid, kSignalLimit);
        ASSERT_TRUE(status) << (ignoreMoves ? "Esc" : "moving the mouse") << " did not end the screen saver";
        EXPECT_TRUE(WIFEXITED(*status));
    }
}

TEST_F(ProjectorRun, StartedByXScreenSaverTheScreenSaverPlaysIntoItsWindowUntilItIsTold) {
    const std::string saver =
        StayingShow("hack", R"("windowTitle": "Hack", "checkFlashScreenSaver": 0)", "ScreenSaver");
    // A plain 400 by 300 window at (50, 60) takes the place of xscreensaver's window.
    const UserAtDisplay::Place host{50, 60, 400, 300};
    for (bool onCommandLine : {false, true}) {
        // A fresh host window is made on each pass, and a zero id means it could not be made.
        const unsigned long window = user.CreatePlainWindow(host);
        ASSERT_NE(window, 0ul);
        const std::string id = std::to_string(window);
        pid_t pid = -1;
        if (onCommandLine) {
            pid = Spawn({saver, "-window-id", id});
        } else {
            // The window id goes either in XSCREENSAVER_WINDOW together with -root, or after
            // -window-id. The variable is set only for the duration of Spawn, so later starts do
            // not see it.
            setenv("XSCREENSAVER_WINDOW", id.c_str(), 1);
            pid = Spawn({saver, "-root"});
            unsetenv("XSCREENSAVER_WINDOW");
        }
        ASSERT_GT(pid, 0);
        // The projector's window must be found inside the host window with exactly the host's
        // position and size. No top-level window of that title may exist besides it.
        auto place = user.WaitForWindowIn(window, "Hack", kSignalLimit);
        ASSERT_TRUE(place) << "no screen-saver window inside xscreensaver's";
        EXPECT_EQ(place->x, host.x);
        EXPECT_EQ(place->y, host.y);
        EXPECT_EQ(place->width, host.width);
        EXPECT_EQ(place->height, host.height);
        EXPECT_FALSE(user.WaitForWindow("Hack", 300ms)) << "a top-level window besides";
        // xscreensaver ends its screen savers with SIGTERM.
        kill(pid, SIGTERM);
        auto status = WaitFor(pid, kSignalLimit);
        ASSERT_TRUE(status) << "SIGTERM did not end the screen saver";
        // The host is destroyed after the saver has ended, so each pass starts with a new one.
        user.DestroyPlainWindow(window);
    }
}

TEST_F(ProjectorRun, ScreenSaverConfigureAndPreviewRequestsAndABareStartLeaveAtOnce) {
    const std::string saver =
        StayingShow("quiet", R"("windowTitle": "Quiet", "checkFlashScreenSaver": 0)", "ScreenSaver");
    for (const std::vector<std::string>& request :
         std::vector<std::vector<std::string>>{{"/c"}, {"/p", "1234"}, {}}) {
        std::vector<std::string> args{saver};
        args.insert(args.end(), request.begin(), request.end());
        pid_t pid = Spawn(args);
        ASSERT_GT(pid, 0);
        auto status = WaitFor(pid, kSignalLimit);
        // args.size() - 1 is the number of request arguments, from 0 to 2.
        ASSERT_TRUE(status) << "a screen saver given " << args.size() - 1 << " argument(s) kept running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
}

TEST_F(ProjectorRun, SecondCopyOfASingleInstanceProjectShowsTheMessageAndEnds) {
    std::string show = StayingShow("single", R"("windowTitle": "Only One", "singleInstance": 1)");
    pid_t first = -1;
    ASSERT_TRUE(StartAndWaitForWindow({show}, "Only One", first)) << "the first window did not appear";

    // The second copy is started while the first window shows. It must raise a window titled
    // Error, end once Return dismisses it, and leave the first copy and its window running.
    pid_t second = Spawn({show});
    ASSERT_GT(second, 0);
    auto message = user.WaitForWindow("Error", kSignalLimit);
    ASSERT_TRUE(message) << "the second copy showed no message";
    std::this_thread::sleep_for(300ms);
    user.MoveTo(message->CentreX(), message->CentreY());
    user.Press(UserAtDisplay::Key::Return);
    auto status = WaitFor(second, kSignalLimit);
    ASSERT_TRUE(status) << "the second copy did not end after its message";
    EXPECT_TRUE(WIFEXITED(*status));

    EXPECT_TRUE(StillRunning(first));
    EXPECT_TRUE(user.WaitForWindow("Only One", 100ms));
    kill(first, SIGTERM);
    EXPECT_TRUE(WaitFor(first, kSignalLimit));
    // After the first copy ends, no folder from either copy remains.
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, AMovieStoppedOnItsLastFrameMovesOn) {
    // Six frames at 12 a second last 0.5 s, under the 1.0 s duration. The show must still move on
    // to exit.swf although the first movie has stopped on its last frame.
    WriteMovieStoppingAtItsEnd(dir / "stops.swf", 6);
    WriteMovie(dir / "exit.swf", 1, "Exit");
    std::string show = Pack("stops", R"({
        "settings": {"windowTitle": "Stopping show"},
        "playlist": [
          {"file": "stops.swf", "advanceMode": "AtMovieEnd", "duration": 1.0},
          {"file": "exit.swf", "advanceMode": "Never"}
        ]})");
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status) << "the show stayed on the movie that stopped";
    EXPECT_TRUE(WIFEXITED(*status));
}

TEST_F(ProjectorRun, SuspendScreenSaverKeepsTheDisplaysSaverOffWhileItRunsAndGivesItBack) {
    // The display's own screen saver is given a one-second timeout. The test first proves that it
    // starts and that pointer movement ends it, so its later absence means the show held it off.
    user.SetScreenSaverTimeout(1);
    // An idle display starts its screen saver after a second.
    ASSERT_TRUE(user.WaitForScreenSaver(true, 5s)) << "the display has no screen saver to suspend";
    user.MoveTo(5, 5);  // activity ends it
    ASSERT_TRUE(user.WaitForScreenSaver(false, 5s));

    std::string show = StayingShow("awake", R"("windowTitle": "Awake show", "suspendScreenSaver": 1)");
    pid_t pid = -1;
    auto place = StartAndWaitForWindow({show}, "Awake show", pid);
    ASSERT_TRUE(place) << "the window did not appear";
    // A slow start may let the saver come on before the show suspends it: activity ends
    // it, and from then on it must stay off.
    user.MoveTo(place->CentreX(), place->CentreY());
    // 2.5 s is well over the one-second timeout, so a saver that was not suspended would have come
    // on by now.
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(user.ScreenSaverShowing()) << "the screen saver started while the show ran";

    user.MoveTo(place->CentreX(), place->CentreY());
    user.Press(UserAtDisplay::Key::Escape);
    ASSERT_TRUE(WaitFor(pid, kSignalLimit));
    // After Escape ends the show, an idle display must start its saver again within 5 s. The
    // timeout is then set back to 0.
    EXPECT_TRUE(user.WaitForScreenSaver(true, 5s)) << "the screen saver did not come back after the show";
    user.SetScreenSaverTimeout(0);
}

// The lines of a text ended by "\r\n".
std::vector<std::string> ReportLines(const std::string& text) {
    // Text not ended by "\r\n" is dropped: "a\r\nb" gives only "a", and empty text gives no lines.
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool EndsWith(const std::string& text, const std::string& ending) {
    // The size check comes first so that the start offset cannot go below zero.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

TEST_F(ProjectorRun, AFaultingPluginLeavesACrashReportAndShowsTheReportDialogBeforeTheProgramEnds) {
    // A core limit of 0 keeps the plug-in's fault from writing a core file. The packed projector
    // started below inherits this limit from the test process.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const fs::path documents = fs::path(std::getenv("HOME")) / "Documents";
    fs::create_directories(documents);
    const std::string log = documents / "qvz-crashlog.txt";
    // The log is seeded with one earlier line, so the checks can show that the new report is
    // appended after it rather than replacing it.
    WriteFileBytes(log, "an earlier report\r\n");

    // Copied beside the manifest, so its plugins entry can name it plainly as faulting.so.
    fs::copy_file(FAULTING_PLUGIN_PATH, dir / "faulting.so", fs::copy_options::overwrite_existing);
    // The movie sends Fault on its first frame.
    WriteMovie(dir / "fault.swf", 2, "Fault");
    const std::string show = Pack("faulting", R"({
        "settings": {"windowTitle": "Faulting show", "checkFlashPlayer": 0},
        "plugins": ["faulting.so"],
        "playlist": [{"file": "fault.swf", "advanceMode": "Never"}]})");
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);

    auto dialog = user.WaitForWindow("Krellix error report", kSignalLimit);
    ASSERT_TRUE(dialog) << "the report dialog did not appear";
    // While it shows, the program waits with the report's first four lines written.
    EXPECT_TRUE(StillRunning(pid));
    const std::vector<std::string> head = ReportLines(ReadFileBytes(log));
    // Five lines so far: the earlier report, a separator, the projector's path, the exception code
    // and the fault address.
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[1], "//=====================================================");
    EXPECT_EQ(head[2], show);
    EXPECT_EQ(head[3], "Exception code: C0000005 ACCESS_VIOLATION");
    EXPECT_EQ(head[4].rfind("Fault address:  ", 0), 0u) << head[4];
    EXPECT_TRUE(EndsWith(head[4], "/faulting.so")) << head[4];

    // Its Close button (template units 87, 100, 50 by 14).
    user.MoveTo(dialog->x + (87 + 25) * 6 / 4, dialog->y + (100 + 7) * 13 / 8);
    user.Click(UserAtDisplay::Button::Left);
    auto status = WaitFor(pid, kSignalLimit);
    ASSERT_TRUE(status) << "the program did not end after the dialog closed";
    // After the dialog closes, the program must end by SIGSEGV, not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << "status " << *status;

    const std::vector<std::string> report = ReportLines(ReadFileBytes(log));
    // The file's first line is still the seeded one. A blank line must come before the Registers:
    // heading, and the line after it must start with RAX:.
    EXPECT_EQ(report[0], "an earlier report");
    auto registers = std::find(report.begin(), report.end(), "Registers:");
    ASSERT_NE(registers, report.end());
    EXPECT_EQ(registers[-1], "");
    EXPECT_EQ(registers[1].rfind("RAX:", 0), 0u);
    auto stack = std::find(report.begin(), report.end(), "Call stack:");
    ASSERT_NE(stack, report.end());
    // At least four lines from Call stack: onward make stack[2] and stack[3] safe to read.
    ASSERT_GE(report.end() - stack, 4) << ReadFileBytes(log);
    // The faulting instruction in the plug-in, then the player's code that called it.
    const std::string faultAddress = head[4].substr(16, 16);
    EXPECT_EQ(stack[2].substr(0, 16), faultAddress) << stack[2];
    EXPECT_TRUE(EndsWith(stack[2], "/faulting.so")) << stack[2];
    // The line after the plug-in's must lie in the packed projector itself, named by the same full
    // path as head[2].
    EXPECT_TRUE(EndsWith(stack[3], " " + show)) << stack[3];
}
