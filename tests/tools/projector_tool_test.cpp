// The authoring tool's pack, inspect, extract and retype commands, run as a program.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "tests/support/payload_builder.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The tool's path is put before the arguments, and the run's exit code and output are returned.
CommandRun Tool(const std::vector<std::string>& args) {
    std::vector<std::string> words{PJ_PROJECTOR_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    return RunCommandLine("", words);
}

// Bytes stay within 50 values from `base`; index 0 gives base, 1 gives base + 31 and 7 gives base
// + (217 + 1) % 50 = base + 18, so neighbouring bytes differ and misplaced data changes the
// comparison.
std::string Pattern(std::size_t size, char base) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(base + (i * 31 + i / 7) % 50);
    return bytes;
}

// A one-frame 320 x 240 movie, matching the playlist size the import test expects.
std::string Movie() {
    swfbuild::SwfBuilder swf(6, 320, 240);
    swf.ShowFrame();
    return swf.Bytes(swfbuild::Compression::Zlib);
}

// The standalone player's trailer: the signature word 0xFA123456, then the length.
std::string StandaloneTrailer(std::uint32_t length) {
    // The signature is written low byte first, followed by the length in Int32Bytes' form.
    return "\x56\x34\x12\xFA" + Int32Bytes(static_cast<std::int32_t>(length));
}

}  // namespace

// Both a player program carrying a movie and a bare movie become a one-movie projector built on
// the given player.
TEST(ProjectorTool, ImportMakesAOneMovieProjectorOfAStandaloneProjectorOrAMovie) {
    TempDir dir;
    const std::string movie = Movie();
    WriteFileBytes(dir / "player", "player program bytes");
    // The program bytes come first, then the movie, then a trailer giving the movie's length, so
    // the movie is found by counting back from the end.
    WriteFileBytes(dir / "Space Game.exe", "MZ some program" + movie + StandaloneTrailer(movie.size()));
    WriteFileBytes(dir / "intro.swf", movie);
    struct Case {
        std::string legacy, title, file;
    };
    // The title is the input name without extension; an embedded movie is given that name with
    // ".swf".
    for (const Case& c : std::vector<Case>{{"Space Game.exe", "Space Game", "Space Game.swf"},
                                           {"intro.swf", "intro", "intro.swf"}}) {
        SCOPED_TRACE(c.legacy);
        CommandRun import = Tool({"import", dir / c.legacy, "-o", dir / "out", "--player", dir / "player"});
        ASSERT_EQ(import.exitCode, 0) << import.output;
        // rfind at position 0 checks that the output starts with the player's bytes.
        EXPECT_EQ(ReadFileBytes(dir / "out").rfind("player program bytes", 0), 0u);
        CommandRun inspect = Tool({"inspect", dir / "out"});
        ASSERT_EQ(inspect.exitCode, 0) << inspect.output;
        auto report = nlohmann::json::parse(inspect.output);
        EXPECT_EQ(report["runType"], "Player");
        EXPECT_EQ(report["loaded"], true);
        EXPECT_EQ(report["settings"]["windowTitle"], c.title);
        EXPECT_EQ(report["settings"]["sizeMode"], 0);  // the window follows the first movie
        ASSERT_EQ(report["playlist"].size(), 1u);
        EXPECT_EQ(report["playlist"][0]["file"], c.file);
        EXPECT_EQ(report["playlist"][0]["width"], 320);
        EXPECT_EQ(report["playlist"][0]["height"], 240);
        // Each case extracts to its own folder, and the output is removed so the next import does
        // not meet an existing file.
        CommandRun extract = Tool({"extract", dir / "out", dir / ("x-" + c.title)});
        ASSERT_EQ(extract.exitCode, 0) << extract.output;
        fs::remove(dir / "out");
    }
}

// Each unusable input is refused with exit code 1 and its own message, and no output is written.
TEST(ProjectorTool, ImportRefusesWhatItCannotPlayAndWritesNothing) {
    TempDir dir;
    WriteFileBytes(dir / "player", "player program bytes");
    fs::create_directory(dir / "folder");
    WriteFileBytes(dir / "empty", "");
    WriteFileBytes(dir / "text", "just text");
    WriteFileBytes(dir / "ours", PayloadBuilder().Entry("tempArc.arc", "x").Projector());
    // The trailer claims 1 << 20 = 1048576 bytes, more than the file holds, so the movie would
    // begin before byte 0.
    WriteFileBytes(dir / "long", "MZ" + Movie() + StandaloneTrailer(1 << 20));
    // The trailer's 10 bytes before it are program text, not a movie.
    WriteFileBytes(dir / "nomovie", "MZ program, not a movie" + StandaloneTrailer(10));
    struct Case {
        std::string file, message;
    };
    for (const Case& c : std::vector<Case>{{"folder", "it is a folder"},
                                           {"empty", "the file is empty"},
                                           {"text", "neither a Flash movie nor a projector"},
                                           {"ours", "already a projector"},
                                           {"long", "reaches before the start of the file"},
                                           {"nomovie", "is not a Flash movie"},
                                           {"absent", "no such file"}}) {
        CommandRun run = Tool({"import", dir / c.file, "-o", dir / "x", "--player", dir / "player"});
        EXPECT_EQ(run.exitCode, 1) << c.file;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Every case writes to the same output name, so one check covers them all.
    EXPECT_FALSE(fs::exists(dir.Path() / "x"));
}

TEST(ProjectorTool, PackInspectExtractRoundTrip) {
    TempDir dir;
    // 100000 and 300000 bytes, large enough to test sizes and contents beyond a few buffers.
    std::string project = Pattern(100000, 'a'), installer = Pattern(300000, '0');
    WriteFileBytes(dir / "player", "player program bytes");
    fs::create_directories(dir.Path() / "files");
    WriteFileBytes(dir / "files/tempArc.arc", project);
    WriteFileBytes(dir / "files/FP.msi", installer);
    // The JSON sets the run type and lists entries by their name inside the payload and the file
    // they come from.
    WriteFileBytes(dir / "show.json", R"({
        "runType": "ScreenSaver",
        "extraEntries": [{"name": "tempArc.arc", "file": "files/tempArc.arc"},
                         {"name": "FP.msi", "file": "files/FP.msi"}]})");

    CommandRun pack =
        Tool({"pack", dir / "show.json", "-o", dir / "show", "--player", dir / "player", "--keep-symbols"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    EXPECT_EQ(ReadFileBytes(dir / "show").rfind("player program bytes", 0), 0u);

    CommandRun inspect = Tool({"inspect", dir / "show"});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.output;
    auto report = nlohmann::json::parse(inspect.output);
    EXPECT_EQ(report["runType"], "ScreenSaver");
    // Entries are reported in the manifest's order, each with its byte size.
    ASSERT_EQ(report["entries"].size(), 2u);
    EXPECT_EQ(report["entries"][0]["name"], "tempArc.arc");
    EXPECT_EQ(report["entries"][0]["size"], project.size());
    EXPECT_EQ(report["entries"][1]["name"], "FP.msi");
    EXPECT_EQ(report["entries"][1]["size"], installer.size());

    CommandRun extract = Tool({"extract", dir / "show", dir / "out"});
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing hundreds of kilobytes.
    EXPECT_TRUE(ReadFileBytes(dir / "out/tempArc.arc") == project);
    EXPECT_TRUE(ReadFileBytes(dir / "out/FP.msi") == installer);
}

// Retyping must rewrite one word in place and leave every other byte as it was.
TEST(ProjectorTool, RetypeChangesOnlyTheRunTypeWord) {
    TempDir dir;
    std::string player = "the player";
    std::string original =
        PayloadBuilder().RunType(0).Entry("tempArc.arc", Pattern(5000, 'k')).Projector(player);
    WriteFileBytes(dir / "show", original);
    CommandRun retype = Tool({"retype", dir / "show", "InstallApplication", "-o", dir / "setup"});
    ASSERT_EQ(retype.exitCode, 0) << retype.output;
    std::string copy = ReadFileBytes(dir / "setup");
    // The copy must keep the size of the original, so the byte-by-byte count below lines up.
    ASSERT_EQ(copy.size(), original.size());
    int differing = 0;
    for (std::size_t i = 0; i < copy.size(); ++i) differing += copy[i] != original[i];
    EXPECT_EQ(differing, 1);  // the low byte of the run-type word: 0 -> 1
    // The run-type word sits 4 bytes after the player's bytes; InstallApplication is written as 1.
    EXPECT_EQ(copy.substr(player.size() + 4, 4), Int32Bytes(1));
}

TEST(ProjectorTool, ExtractRefusesNamesOutsideTheFolder) {
    TempDir dir;
    // The entry named with ".." and the one with an absolute path would both land in the test
    // folder if honoured, which the checks below look for.
    WriteFileBytes(dir / "evil", PayloadBuilder()
                                     .Entry("../evil.txt", "x")
                                     .Entry((dir / "abs-evil.txt"), "x")
                                     .Entry("fine.txt", "ok")
                                     .Projector());
    CommandRun extract = Tool({"extract", dir / "evil", dir / "out"});
    EXPECT_EQ(extract.exitCode, 1);
    EXPECT_NE(extract.output.find("not a plain file name"), std::string::npos) << extract.output;
    EXPECT_FALSE(fs::exists(dir.Path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "abs-evil.txt"));
    // The plain name is still extracted, though the run exits with 1.
    EXPECT_EQ(ReadFileBytes(dir / "out/fine.txt"), "ok");
}

// Each bad input must give a non-zero exit and a message, and none may create the output file.
TEST(ProjectorTool, BadInputGivesAMessageAndANonZeroExit) {
    TempDir dir;
    WriteFileBytes(dir / "player", "p");
    WriteFileBytes(dir / "plain", "no payload");
    WriteFileBytes(dir / "bad.json", "{ not json");
    WriteFileBytes(dir / "badtype.json", R"({"runType": "Sometimes"})");
    WriteFileBytes(dir / "missing.json", R"({"extraEntries": [{"name": "a", "file": "nowhere"}]})");
    WriteFileBytes(dir / "slash.json", R"({"extraEntries": [{"name": "../a", "file": "bad.json"}]})");
    WriteFileBytes(dir / "project.json", R"({"settings": {"noSuchOption": 1}})");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {{"inspect", dir / "plain"}, "carries no payload"},
             {{"extract", dir / "plain", dir / "o"}, "carries no payload"},
             {{"retype", dir / "plain", "Player", "-o", dir / "x"}, "carries no payload"},
             {{"retype", dir / "plain", "Sometimes", "-o", dir / "x"}, "unknown run type"},
             {{"pack", dir / "bad.json", "-o", dir / "x", "--player", dir / "player"}, "not valid JSON"},
             {{"pack", dir / "badtype.json", "-o", dir / "x", "--player", dir / "player"}, "runType"},
             {{"pack", dir / "missing.json", "-o", dir / "x", "--player", dir / "player"}, "no such file"},
             {{"pack", dir / "slash.json", "-o", dir / "x", "--player", dir / "player"},
              "not a plain file name"},
             {{"pack", dir / "project.json", "-o", dir / "x", "--player", dir / "player"}, "unknown option"},
             {{"pack", dir / "bad.json"}, "usage"},
         }) {
        CommandRun run = Tool(c.args);
        EXPECT_NE(run.exitCode, 0) << c.args[0] << " " << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "x"));
}

TEST(ProjectorTool, EveryCommandHasHelp) {
    // Each command's --help exits with 0 and prints a usage line naming that command.
    for (const char* command : {"pack", "inspect", "extract", "retype", "render", "bench", "import"}) {
        CommandRun run = Tool({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.output.find(std::string("usage: projector-tool ") + command), std::string::npos)
            << run.output;
    }
}

namespace {

// A 100 x 100 movie at 12 frames a second, its stage filled with one colour, of
// `frames` frames.
std::string OneColourMovie(swfbuild::Rgba colour, int frames) {
    // The rectangle covers the whole 100 x 100 stage, so every pixel has the given colour.
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swfbuild::ShapeBuilder shape;
    shape.Rect(0, 0, 100, 100, shape.AddFill(swfbuild::FillStyle::Solid(colour)));
    swf.Place(swf.DefineShape(shape), 1);
    for (int i = 0; i < frames; ++i) swf.ShowFrame();
    return swf.Bytes();
}

}  // namespace

// Bench's last line reports the frames played and the times; without --frames the movie's own five
// frames are played.
TEST(ProjectorTool, BenchEndsWithTheFramesAndTimes) {
    TempDir dir;
    WriteFileBytes(dir / "movie.swf", OneColourMovie({255, 0, 0}, 5));
    struct Case {
        std::vector<std::string> extra;
        int frames;
    };
    for (const auto& c :
         std::vector<Case>{{{}, 5}, {{"--frames", "3", "--size", "64x48", "--quality", "low"}, 3}}) {
        std::vector<std::string> args{"bench", dir / "movie.swf"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        CommandRun run = Tool(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Searching back from the second-to-last character skips the final newline, so the last
        // line is kept with its newline, which the regex requires; a one-line output yields npos +
        // 1 = 0, the whole text.
        std::string last = run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(last, m,
                                     std::regex("frames (\\d+), elapsed [0-9.]+ s, cpu [0-9.]+ s, x_realtime "
                                                "[0-9.]+\n")))
            << last;
        // The captured count must match the frames asked for, or the movie's five by default.
        EXPECT_EQ(std::stoi(m[1]), c.frames);
    }
    // An unknown quality name is refused.
    EXPECT_NE(Tool({"bench", dir / "movie.swf", "--quality", "superb"}).exitCode, 0);
}

TEST(ProjectorTool, RenderComparesWithAnotherPicture) {
    TempDir dir;
    WriteFileBytes(dir / "red.swf", OneColourMovie({255, 0, 0}, 1));
    WriteFileBytes(dir / "blue.swf", OneColourMovie({0, 0, 255}, 1));
    // This first render makes the reference picture for the comparisons below.
    ASSERT_EQ(Tool({"render", dir / "red.swf", "--frame", "1", "-o", dir / "red.png"}).exitCode, 0);
    CommandRun same =
        Tool({"render", dir / "red.swf", "--frame", "1", "-o", dir / "a.png", "--compare", dir / "red.png"});
    EXPECT_NE(same.output.find("compare: outliers 0, largest 0"), std::string::npos) << same.output;
    // Red and blue differ in two channels of each of the 10000 pixels.
    CommandRun other = Tool({"render", dir / "blue.swf", "--frame", "1", "-o", dir / "b.png", "--compare",
                             dir / "red.png", "--tolerance", "254"});
    // A tolerance of 254 still counts a channel that differs by 255, so two channels of 10000
    // pixels give 20000 outliers.
    EXPECT_NE(other.output.find("compare: outliers 20000, largest 255"), std::string::npos) << other.output;
    // A 50 x 50 render cannot be compared with the 100 x 100 reference, and the size mismatch is
    // reported.
    CommandRun resized = Tool({"render", dir / "red.swf", "--frame", "1", "-o", dir / "c.png", "--size",
                               "50x50", "--compare", dir / "red.png"});
    EXPECT_NE(resized.output.find("compare: size 50x50 differs from 100x100"), std::string::npos)
        << resized.output;
}

namespace {

// Action bytes that trace `text` and end.
swfbuild::ActionBytes Traces(const std::string& text) {
    ActionAssembler a;
    a.Trace(text).End();
    return a.Bytes();
}

}  // namespace

// Events are replayed from a JSON list; the expected output fixes where each trace falls among the
// frame traces.
TEST(ProjectorTool, RunReplaysMouseAndKeyEventsFrameByFrame) {
    using namespace swfbuild;
    TempDir dir;
    // Three frames tracing their number; a 20 x 20 clip at (50, 50) that traces its
    // presses, and the key and mouse-down events every clip hears.
    SwfBuilder swf(6, 100, 100, 12);
    ShapeBuilder square;
    square.Rect(0, 0, 20, 20, square.AddFill(FillStyle::Solid({255, 0, 0, 255})));
    uint16_t shape = swf.DefineShape(square);
    SpriteBuilder sprite = swf.Sprite();
    sprite.Place(shape, 1);
    sprite.ShowFrame();
    PlaceObject place;
    place.character = swf.DefineSprite(sprite);
    place.matrix = Matrix::Translate(50, 50);
    place.clipActions = {{kClipPress, 0, Traces("press")},
                         {kClipMouseDown, 0, Traces("mouse down")},
                         {kClipKeyDown, 0, Traces("key down")}};
    swf.Place(place);
    for (int frame = 1; frame <= 3; ++frame) {
        ActionAssembler script;
        script.Trace("frame " + std::to_string(frame));
        // Frame 3 stops the movie, so playback stays on its last frame.
        if (frame == 3) script.Action(ActionAssembler::Op::Stop);
        swf.DoAction(script.End().Bytes());
        swf.ShowFrame();
    }
    WriteFileBytes(dir / "movie.swf", swf.Bytes());
    WriteFileBytes(dir / "input.json", R"([
        {"type": "MouseDown", "pos": [10, 10], "btn": "Left"},
        {"type": "MouseUp", "pos": [10, 10], "btn": "Left"},
        {"type": "Wait"},
        {"type": "MouseMove", "pos": [60, 60]},
        {"type": "MouseDown", "pos": [60, 60], "btn": "Left"},
        {"type": "Wait"},
        {"type": "TextInput", "codepoint": "a"},
        {"type": "KeyDown", "key": {"Char": "a"}},
        {"type": "Wait"}
    ])");
    CommandRun run = Tool({"run", dir / "movie.swf", "--frames", "3", "--input", dir / "input.json"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The mouse-down at (10, 10) gives only a mouse-down trace; the one at (60, 60) gives a
    // mouse-down trace followed by one press trace.
    EXPECT_EQ(run.output, "frame 1\nmouse down\nmouse down\npress\nframe 2\nkey down\nframe 3\n");

    // A MouseDown without position or button cannot be read, and the run exits with 1.
    WriteFileBytes(dir / "bad.json", R"([{"type": "MouseDown"}])");
    run = Tool({"run", dir / "movie.swf", "--input", dir / "bad.json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot read input events"), std::string::npos) << run.output;
}
