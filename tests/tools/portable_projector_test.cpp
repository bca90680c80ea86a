// pack's player: stripped unless asked to keep its symbols; pack --portable: a
// launcher and a runtime in front of the payload, told apart by inspect; the
// launcher's refusals of a damaged runtime and of a cache it cannot trust. Runs that
// reach the player are in tests/e2e (they need a display).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a command line (words quoted one by one) in the shell, after `prefix` (shell
// text such as variable settings), without a display.
CommandRun Shell(const std::string& prefix, const std::vector<std::string>& words) {
    return RunCommandLine("unset DISPLAY WAYLAND_DISPLAY; " + prefix, words);
}

CommandRun Tool(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::vector<std::string> words{PJ_PROJECTOR_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    return Shell(prefix, words);
}

bool HasSymbolTable(const std::string& bytes) { return bytes.find(".symtab") != std::string::npos; }

std::string Show(const TempDir& dir) {
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    ActionAssembler exit;
    exit.GetUrl("FSCommand:Exit", "");
    swf.DoAction(exit.Bytes());
    swf.ShowFrame();
    swf.Save(dir / "bye.swf");
    WriteFileBytes(dir / "show.json", R"({"settings": {"windowTitle": "Portable show", "checkFlashPlayer": 0},
        "playlist": [{"file": "bye.swf", "advanceMode": "Never"}]})");
    return dir / "show.json";
}

TEST(PackedPlayer, IsStrippedUnlessSymbolsAreKept) {
    TempDir dir;
    // projector-tool is a program with symbols like the player, and quicker to strip.
    const std::string player = PJ_PROJECTOR_TOOL;
    const std::string original = ReadFileBytes(player);
    ASSERT_TRUE(HasSymbolTable(original));
    std::string manifest = Show(dir);
    struct Case {
        std::vector<std::string> options;
        bool stripped;
    };
    for (const Case& c : std::vector<Case>{{{}, true}, {{"--keep-symbols"}, false}}) {
        SCOPED_TRACE(c.stripped ? "default" : "--keep-symbols");
        std::vector<std::string> args{"pack", manifest, "-o", dir / "out", "--player", player};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CommandRun pack = Tool(args);
        ASSERT_EQ(pack.exitCode, 0) << pack.output;
        std::string packed = ReadFileBytes(dir / "out");
        EXPECT_EQ(HasSymbolTable(packed), !c.stripped);
        if (c.stripped) {
            EXPECT_LT(packed.size(), original.size() / 2);
        } else {
            EXPECT_EQ(packed.compare(0, original.size(), original), 0);
        }
        EXPECT_TRUE(fs::status(dir / "out").permissions() == fs::status(player).permissions());

        CommandRun inspect = Tool({"inspect", dir / "out"});
        ASSERT_EQ(inspect.exitCode, 0) << inspect.output;
        auto report = nlohmann::json::parse(inspect.output);
        EXPECT_EQ(report["portable"], false);
        EXPECT_FALSE(report.contains("runtime"));
        EXPECT_EQ(report["loaded"], true);
    }
}

TEST(PackedPlayer, WithoutStripPackingFailsClearlyAndWritesNothing) {
    TempDir dir;
    fs::create_directories(dir.Path() / "empty");
    CommandRun pack = Tool({"pack", Show(dir), "-o", dir / "out", "--player", PJ_PROJECTOR_TOOL},
                           "PATH=" + ShellQuote(dir / "empty"));
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_NE(pack.output.find("cannot strip the player"), std::string::npos) << pack.output;
    EXPECT_NE(pack.output.find("--keep-symbols"), std::string::npos) << pack.output;
    EXPECT_FALSE(fs::exists(dir / "out"));
}

#ifdef PJ_PROJECTOR

// Whether `made` is newer than every one of `inputs`.
bool Fresh(const fs::path& made, const std::vector<fs::path>& inputs) {
    std::error_code ec;
    auto time = fs::last_write_time(made, ec);
    if (ec) return false;
    for (const auto& input : inputs)
        if (fs::last_write_time(input, ec) > time || ec) return false;
    return true;
}

// One portable projector for all these tests, kept in the build folder while the
// programs that make it stay the same: packing gathers a hundred libraries.
class PortableProjector : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path folder = PJ_FIXTURE_FOLDER;
        portable_ = folder / "portable";
        fs::create_directories(folder);
        if (!Fresh(portable_, {PJ_PROJECTOR, PJ_PROJECTOR_TOOL, PJ_LAUNCHER})) {
            TempDir work;
            CommandRun pack =
                Tool({"pack", Show(work), "-o", work / "portable", "--portable", "--player", PJ_PROJECTOR});
            packOutput_ = pack.output;
            if (pack.exitCode != 0) return;
            fs::copy_file(work / "portable", portable_.string() + ".new",
                          fs::copy_options::overwrite_existing);
            fs::rename(portable_.string() + ".new", portable_);
        }
        CommandRun inspect = Tool({"inspect", portable_});
        packOutput_ += inspect.output;
        if (inspect.exitCode == 0) report_ = nlohmann::json::parse(inspect.output);
    }
    void SetUp() override {
        ASSERT_TRUE(report_.is_object()) << packOutput_;
        hash_ = report_["runtime"]["hash"];
        cache_ = dir.Path() / "cache";
    }

    // Runs a projector with the cache of this test (no display: a player that starts
    // ends at once, which is not what these tests look at).
    CommandRun Start(const std::string& projector, const std::string& prefix = "") {
        return Shell("XDG_CACHE_HOME=" + ShellQuote(cache_) + " " + prefix, {projector});
    }
    fs::path RuntimeFolder() const { return cache_ / "projector-runtimes" / hash_; }
    // Folders in the cache other than the runtime's own: unfinished unpacking.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(cache_ / "projector-runtimes", ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().filename() != hash_ && it->path().filename() != ".lock")
                names.push_back(it->path().filename());
        return names;
    }
    // A copy of the portable projector with `change` applied to its bytes.
    std::string Changed(const std::string& name, void (*change)(std::string&, std::size_t)) {
        std::string bytes = ReadFileBytes(portable_.string());
        change(bytes, bytes.size() - 8 - static_cast<std::size_t>(report_["containerLength"]));
        WriteFileBytes(dir / name, bytes);
        fs::permissions(dir / name, fs::perms::owner_all);
        return dir / name;
    }

    static fs::path portable_;
    static std::string packOutput_;
    static nlohmann::json report_;
    TempDir dir;
    std::string hash_;
    fs::path cache_;
};

fs::path PortableProjector::portable_;
std::string PortableProjector::packOutput_;
nlohmann::json PortableProjector::report_;

TEST_F(PortableProjector, InspectNamesItsRuntime) {
    EXPECT_EQ(report_["portable"], true);
    const auto& runtime = report_["runtime"];
    EXPECT_TRUE(std::regex_match(runtime["qtVersion"].get<std::string>(), std::regex(R"(6\.\d+\.\d+)")));
    EXPECT_GT(runtime["libraries"], 10);
    EXPECT_GT(runtime["plugins"], 2);
    EXPECT_GT(runtime["size"], runtime["storedSize"]);
    EXPECT_EQ(runtime["hash"].get<std::string>().size(), 64u);
    EXPECT_EQ(report_["loaded"], true);
    EXPECT_EQ(report_["playlist"][0]["file"], "bye.swf");
}

TEST_F(PortableProjector, UnpacksOnceIntoTheCacheAndReusesIt) {
    // What a start that died while unpacking left behind goes with the next unpacking.
    fs::create_directories(cache_ / "projector-runtimes" / (hash_ + ".partial-Dead12") / "lib");
    fs::permissions(cache_ / "projector-runtimes", fs::perms::owner_all);
    WriteFileBytes(cache_ / "projector-runtimes" / (hash_ + ".partial-Dead12") / "lib" / "libQt6Core.so.6",
                   "");
    Start(portable_);
    ASSERT_TRUE(fs::is_regular_file(RuntimeFolder() / "projector"));
    for (const char* file : {"lib/libQt6Core.so.6", "plugins/platforms/libqxcb.so", "qt.conf"})
        EXPECT_TRUE(fs::is_regular_file(RuntimeFolder() / file)) << file;
    EXPECT_FALSE(fs::exists(RuntimeFolder() / "lib/libc.so.6"));
    EXPECT_EQ(fs::status(cache_ / "projector-runtimes").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(Leftovers().empty());

    // A second start keeps the folder as it is.
    fs::file_time_type unpacked = fs::last_write_time(RuntimeFolder() / "projector");
    fs::path marker = RuntimeFolder() / "lib" / "marker";
    WriteFileBytes(marker, "");
    Start(portable_);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(fs::last_write_time(RuntimeFolder() / "projector"), unpacked);
}

// A damaged runtime is never unpacked: the launcher says why and ends with status 1.
TEST_F(PortableProjector, RefusesADamagedOrTruncatedRuntime) {
    struct Case {
        const char* name;
        void (*change)(std::string&, std::size_t containerStart);
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"flipped", [](std::string&b, std::size_t end) { b[end - 5000] ^= 0x20; }, "damaged"},
             {"cut", [](std::string&b, std::size_t end) { b.erase(end - 100000, 50000); }, "damaged"},
             {"length", [](std::string&b, std::size_t end) { b[end - 9] = 0x7f; }, "truncated"},
             {"magic", [](std::string&b, std::size_t end) { b[end - 1] = 'X'; },
              "not a portable projector"}}) {
        SCOPED_TRACE(c.name);
        std::string changed = Changed(c.name, c.change);
        CommandRun run = Start(changed);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(RuntimeFolder()));
        EXPECT_TRUE(Leftovers().empty());

        // inspect says the same; without its trailer the file reads as a plain projector.
        CommandRun inspect = Tool({"inspect", changed});
        if (std::string(c.name) == "magic") {
            ASSERT_EQ(inspect.exitCode, 0) << inspect.output;
            EXPECT_EQ(nlohmann::json::parse(inspect.output)["portable"], false);
        } else {
            EXPECT_EQ(inspect.exitCode, 1);
            EXPECT_NE(inspect.output.find(c.message), std::string::npos) << inspect.output;
        }
    }
}

TEST_F(PortableProjector, RefusesACacheFolderHoldingSomethingElse) {
    struct Case {
        const char* name;
        bool fromUnpackedRuntime;  // the change is made to a runtime unpacked by a start
        void (*change)(const fs::path& folder);
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"a file", false, [](const fs::path& f) { WriteFileBytes(f, "not a folder"); },
              "is not a folder"},
             {"an empty folder", false, [](const fs::path& f) { fs::create_directories(f); }, "is missing"},
             {"a shorter library", true,
              [](const fs::path& f) { fs::resize_file(f / "lib/libQt6Core.so.6", 1000); },
              "is not the file the runtime holds"},
             {"a link", true,
              [](const fs::path& f) {
                  fs::remove(f / "qt.conf");
                  fs::create_symlink("/etc/passwd", f / "qt.conf");
              },
              "is not the file the runtime holds"},
             {"a folder others may write", true,
              [](const fs::path& f) { fs::permissions(f / "lib", fs::perms::all); },
              "written by other users"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache_);
        fs::create_directories(RuntimeFolder().parent_path());
        if (c.fromUnpackedRuntime) Start(portable_);
        c.change(RuntimeFolder());
        CommandRun run = Start(portable_);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("holds something else"), std::string::npos) << run.output;
    }
}

TEST_F(PortableProjector, NeverTrustsACacheOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    for (const fs::path& folder : {cache_ / "projector-runtimes", RuntimeFolder()}) {
        SCOPED_TRACE(folder.filename().string());
        fs::remove_all(cache_);
        Start(portable_);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        CommandRun run = Start(portable_);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find("owned by another user"), std::string::npos) << run.output;
    }
}

TEST_F(PortableProjector, AFullDiskEndsTheStartAndLeavesNoRuntime) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "a small disk needs root and unshare";
    fs::create_directories(cache_);
    // A 4 MB disk in a private mount namespace; what it held (but the lock file) is
    // listed before it goes.
    CommandRun run = Shell(
        "", {"unshare", "-m", "sh", "-c",
             "mount -t tmpfs -o size=4m none \"$1\" && XDG_CACHE_HOME=\"$1\" \"$2\"; echo \"status $?\"; "
             "ls \"$1/projector-runtimes\"",
             "sh", cache_.string(), portable_});
    EXPECT_NE(run.output.find("No space left on device"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status 1\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(run.output.find("status 1\n") + 9), "") << "left in the cache";
}

#endif

}  // namespace
