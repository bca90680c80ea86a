// A packed projector run as its own process on a real (virtual) display: it plays
// its playlist, ends by itself on "Exit", ends cleanly on SIGTERM, and its work folder
// never outlives it; a folder left by a crashed run goes at the next start-up.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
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
#include "tests/support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Generous bounds: a run that has not ended by then has hung.
constexpr auto kRunLimit = 90s;
constexpr auto kSignalLimit = 30s;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// The wait status once the process has ended, or nothing when it is still running
// after `limit` (it is then killed).
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

std::string BaseFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Velviewer"; }

std::vector<fs::path> RunFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(BaseFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory()) folders.push_back(it->path());
    return folders;
}

// Waits until a run folder other than those in `known` holds its unpacked project.
std::optional<fs::path> WaitForNewRunFolder(const std::vector<fs::path>& known) {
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
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    swfbuild::ShapeBuilder box;
    box.Rect(20, 20, 100, 80, box.AddFill(swfbuild::FillStyle::Solid({200, 60, 60, 255})));
    swf.Place(swf.DefineShape(box), 1);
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
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        unsetenv("QT_QPA_PLATFORM");  // the real window system of the display
    }

    // Packs a manifest written into the temporary folder; returns the projector's path.
    std::string Pack(const std::string& name, const std::string& manifest) {
        std::string manifestPath = dir / (name + ".json");
        WriteFileBytes(manifestPath, manifest);
        std::string output = dir / name;
        pid_t pid =
            Spawn({PROJECTOR_TOOL_PATH, "pack", manifestPath, "-o", output, "--player", PROJECTOR_PATH});
        EXPECT_GT(pid, 0);
        auto status = WaitFor(pid, kSignalLimit);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "packing " << name;
        return output;
    }

    // Three items: the first ends by playing through, the second moves on by
    // fscommand, the third calls "Exit".
    std::string ThreeItemShow() {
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
        WriteMovie(dir / "stay.swf", 2, "");
        return Pack("endless", R"({
            "playlist": [{"file": "stay.swf", "advanceMode": "Never"}]})");
    }

    TempDir dir;
};

}  // namespace

TEST_F(ProjectorRun, ThreeItemShowEndsByItselfAndLeavesNoWorkFolder) {
    std::string show = ThreeItemShow();
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);
    auto status = WaitFor(pid, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_TRUE(RunFolders().empty());
}

TEST_F(ProjectorRun, SigtermRemovesTheWorkFolder) {
    std::string show = EndlessShow();
    pid_t pid = Spawn({show});
    ASSERT_GT(pid, 0);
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
    kill(crashed, SIGKILL);
    WaitFor(crashed, kSignalLimit);
    ASSERT_TRUE(fs::exists(*crashedFolder));

    // Another run is still going while the next one starts.
    pid_t live = Spawn({endless});
    auto liveFolder = WaitForNewRunFolder({*crashedFolder});
    ASSERT_TRUE(liveFolder);

    pid_t next = Spawn({show});
    auto status = WaitFor(next, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";

    EXPECT_FALSE(fs::exists(*crashedFolder));
    EXPECT_TRUE(fs::exists(*liveFolder / "tempArc.arc"));

    kill(live, SIGTERM);
    ASSERT_TRUE(WaitFor(live, kSignalLimit));
    EXPECT_TRUE(RunFolders().empty());
}
