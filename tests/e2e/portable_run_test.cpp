// A portable projector run as its own process on a real (virtual) display, in a private
// mount namespace where the system's Qt, cairo, picture, sound and compression
// libraries (and Qt's plug-ins) are hidden behind /dev/null: it plays its show to
// "Exit" from the runtime it carries, unpacking that once and reusing it after, while
// the plain projector of the same show cannot start there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "tests/e2e/child_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kRunLimit = 90s;
constexpr auto kPackLimit = 300s;

// Hides the libraries, then runs "$@" with its error output in "$ERRORS".
constexpr const char* kHideLibraries = R"(
cd /usr/lib/x86_64-linux-gnu || exit 90
for f in libQt6* libcairo* libpixman* libpng* libjpeg* libturbojpeg* libtiff* libgif* libwebp* \
         libmng* liblcms2* libjbig* libLerc* libmpg123* libmp3lame* libpulse* libsndfile* libFLAC* \
         libvorbis* libogg* libopus* libgst* libz.so* liblzma* libdeflate* libzstd* libbz2* \
         libbrotli* liblz4*; do
  if [ -f "$f" ] && [ ! -L "$f" ]; then mount --bind /dev/null "$f" || exit 91; fi
done
for d in qt6 pulseaudio; do
  if [ -d "$d" ]; then mount -t tmpfs none "$d" || exit 92; fi
done
exec "$@" 2>"$ERRORS"
)";

std::optional<int> RunToEnd(const std::vector<std::string>& args, std::chrono::seconds limit) {
    pid_t pid = Spawn(args);
    if (pid <= 0) return std::nullopt;
    return WaitFor(pid, limit);
}

bool EndedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// A second of a 440 Hz tone as a 16-bit mono WAV file.
std::string ToneWav() {
    const int rate = 22050, samples = rate;
    auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    std::string data;
    for (int i = 0; i < samples; ++i)
        data += le(
            static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))),
            2);
    return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
}

// A movie that sends "Exit" on its frame `exitFrame` (1-based) at 12 frames a second.
void WriteExitingMovie(const std::string& path, int exitFrame) {
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    for (int i = 1; i < exitFrame; ++i) swf.ShowFrame();
    ActionAssembler exit;
    exit.GetUrl("FSCommand:Exit", "");
    swf.DoAction(exit.Bytes());
    swf.ShowFrame();
    swf.Save(path);
}

class PortableRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        unsetenv("QT_QPA_PLATFORM");  // the real window system of the display
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        setenv("ERRORS", (dir / "errors.txt").c_str(), 1);
    }

    // Runs `program` in a new mount namespace with the libraries hidden.
    std::optional<int> RunHidden(const std::string& program) {
        return RunToEnd({"unshare", "-m", "sh", "-c", kHideLibraries, "sh", program}, kRunLimit);
    }

    TempDir dir;
};

TEST_F(PortableRun, PlaysToExitWhereTheSystemHasNoneOfItsLibrariesAndThePlainProjectorCannotStart) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "hiding the system's libraries needs a private mount namespace (root and unshare)";
    WriteExitingMovie(dir / "bye.swf", 1);
    WriteFileBytes(dir / "show.json", R"({"settings": {"windowTitle": "Portable show", "checkFlashPlayer": 0},
        "playlist": [{"file": "bye.swf", "advanceMode": "Never"}]})");
    for (const char* form : {"plain", "portable"}) {
        std::vector<std::string> pack{PROJECTOR_TOOL_PATH, "pack",     dir / "show.json", "-o",
                                      dir / form,          "--player", PROJECTOR_PATH};
        if (std::string(form) == "portable") pack.push_back("--portable");
        ASSERT_TRUE(EndedWith(RunToEnd(pack, kPackLimit), 0)) << "packing the " << form << " projector";
    }

    // The plain projector finds no libraries (which one the loader names first depends
    // on the link order).
    auto plain = RunHidden(dir / "plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(EndedWith(plain, 0));
    EXPECT_NE(ReadFileBytes(dir / "errors.txt").find("error while loading shared libraries"),
              std::string::npos)
        << ReadFileBytes(dir / "errors.txt");

    // The portable one plays to "Exit", the first time unpacking its runtime.
    std::vector<double> seconds;
    for (int start = 0; start < 2; ++start) {
        auto began = std::chrono::steady_clock::now();
        auto status = RunHidden(dir / "portable");
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        ASSERT_TRUE(status) << "start " << start + 1 << " did not end by itself";
        ASSERT_TRUE(EndedWith(status, 0))
            << "start " << start + 1 << ": " << ReadFileBytes(dir / "errors.txt");
        // Exit processing removed the work folder.
        EXPECT_TRUE(fs::is_empty(std::string(std::getenv("XDG_DATA_HOME")) + "/Velviewer"));
    }
    // One runtime folder, and nothing left of the unpacking.
    std::vector<std::string> cached;
    for (const auto& entry : fs::directory_iterator(dir / "cache/projector-runtimes"))
        if (entry.path().filename() != ".lock") cached.push_back(entry.path().filename());
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].size(), 64u) << cached[0];
    std::cout << "portable projector: " << fs::file_size(dir / "portable") << " bytes, first start "
              << seconds[0] << " s, second start " << seconds[1]
              << " s (plain: " << fs::file_size(dir / "plain") << " bytes)\n";
}

// Music goes through Qt's GStreamer backend, carried, over the system's GStreamer.
TEST_F(PortableRun, AShowWithMusicPlaysToExitOverTheSystemsGStreamer) {
    WriteExitingMovie(dir / "late.swf", 12);
    WriteFileBytes(dir / "tune.wav", ToneWav());
    WriteFileBytes(dir / "music.json", R"({"settings": {"windowTitle": "Music show", "checkFlashPlayer": 0,
        "playMusic": 1, "musicFile": "tune.wav"},
        "playlist": [{"file": "late.swf", "advanceMode": "Never"}]})");
    ASSERT_TRUE(EndedWith(RunToEnd({PROJECTOR_TOOL_PATH, "pack", dir / "music.json", "-o", dir / "music",
                                    "--player", PROJECTOR_PATH, "--portable"},
                                   kPackLimit),
                          0));
    auto status = RunToEnd({dir / "music"}, kRunLimit);
    ASSERT_TRUE(status) << "the show did not end by itself";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
