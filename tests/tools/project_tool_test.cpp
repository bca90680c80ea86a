// The authoring side of the project file: a manifest with every option changed is
// written as "tempArc.arc", loaded, and reported back with every value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "project/project_settings.h"
#include "tests/project/project_test_files.h"
#include "tests/support/project_fixtures.h"
#include "builders/swf_builder.h"
#include "tools/manifest_project_file.h"
#include "tools/project_report.h"

using nlohmann::json;

namespace {

// A manifest, and the files it names, in which every option differs from its
// default; `formatVersion` as given.
json EveryOptionManifest(const TempDir& dir, int formatVersion) {
    json settings = json::object();
    const ProjectOptions defaults;
    int index = 0;
    for (const ProjectRow& field : OptionRows()) {
        ++index;
        switch (field.option) {
        // Each integer option gets 100 plus its row number, so the third row gets 103, and no two
        // rows share a value.
        case OptionKind::Integer: settings[field.name] = 100 + index; break;
        // The flag is read through the row's pointer to a member of the default options; a
        // non-zero default becomes 0 and a zero default becomes 5 plus the row number, so the
        // value differs from the default either way.
        case OptionKind::Flag: settings[field.name] = defaults.*field.integer != 0 ? 0 : 5 + index; break;
        case OptionKind::Colour: settings[field.name] = 0x00A0B0C0 + index; break;
        // A quarter plus a whole number, such as 2.25 for row two, is exact in binary, so the
        // report's value can be compared with equality.
        case OptionKind::Real: settings[field.name] = 0.25 + index; break;
        // File options name a file written beside the manifest, holding text made from the
        // option's name, and the manifest stores only the relative name.
        case OptionKind::File: {
            std::string file = std::string(field.name) + ".dat";
            WriteFileBytes(dir / file, std::string("content of ") + field.name);
            settings[field.name] = file;
            break;
        }
        case OptionKind::Text:
            // The text ends in bytes beyond ASCII, so the round trip also covers text that is not
            // plain ASCII.
            settings[field.name] = std::string("text of ") + field.name + " \xC3\xA9";
            break;
        }
    }
    // These four are set after the loop, so they replace anything the loop gave the same names.
    settings["windowMode"] = 4;
    settings["skinName"] = "Ocean";
    settings["icon"] = "app.ico";
    WriteFileBytes(dir / "app.ico", "icon");

    // Sixty frames at 12 a second give the 5.0 second duration the round-trip test expects, and
    // 550 x 400 its width and height.
    swfbuild::SwfBuilder swf(6, 550, 400, 12);
    for (int i = 0; i < 60; ++i) swf.ShowFrame();
    WriteFileBytes(dir / "intro.swf", swf.Bytes(swfbuild::Compression::Zlib));
    // The 40 x 30 picture gives the width and height expected for the second playlist entry.
    WriteFileBytes(dir / "still.png", SmallPngBytes(40, 30));
    WriteFileBytes(dir / "manual.pdf", "pdf");
    WriteFileBytes(dir / "libshow.so", "library");
    // The list lengths match what the manifest checks demand; a Border of two values is refused as
    // "a list of 4".
    json skin = {{"layout",
                  {{"Border", {1, 2, 3, 4}},
                   {"Text", {5, 6, 7, 8, 2, 2, 3}},
                   {"TextColor", {9, 10, 11}},
                   {"Size", {300, 200}},
                   {"BgrColor", {12, 13, 14}}}}};
    // Each skin bitmap file holds its own key name as content and is named by that key.
    for (const char* key : {"main", "alpha", "min", "max", "exit"}) {
        WriteFileBytes(dir / (std::string(key) + ".bmp"), key);
        skin[key] = std::string(key) + ".bmp";
    }
    // The first playlist entry gives only a file, so its name, advance mode and duration come from
    // defaults and the movie; the second sets all three.
    return {{"formatVersion", formatVersion},
            {"settings", settings},
            {"playlist",
             {{{"file", "intro.swf"}},
              {{"file", "still.png"}, {"name", "Still"}, {"advanceMode", "Never"}, {"duration", 2.5}}}},
            {"supportFiles", {{{"name", "Manual"}, {"file", "manual.pdf"}}}},
            {"plugins", {"libshow.so"}},
            {"skin", skin}};
}

// What a report gives back for the manifest's settings: embedded files by their
// extracted names, the skin as its main bitmap.
json ExpectedSettings(const json& manifest) {
    // Option rows are compared by name, so only the values the report changes need adjusting here.
    json expected = manifest["settings"];
    expected.erase("icon");
    // The skin name "Ocean" is expected back as "Ocean.bmp".
    expected["skinName"] = "Ocean.bmp";
    return expected;
}

}  // namespace

// The parameter is the format version written into the manifest.
class ProjectToolRoundTrip : public testing::TestWithParam<int> {};

TEST_P(ProjectToolRoundTrip, AManifestComesBackFromTheLoadedProject) {
    const int formatVersion = GetParam();
    TempDir dir;
    json manifest = EveryOptionManifest(dir, formatVersion);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Files named in the manifest are read relative to the folder given; on failure the reason is
    // left in `error`.
    ASSERT_TRUE(ProjectFileFromManifest(manifest, dir.Path(), bytes, error)) << error;
    // The bytes are saved under the name the project loader reads.
    WriteFileBytes(dir / "tempArc.arc", std::string(bytes.begin(), bytes.end()));

    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(dir / "tempArc.arc"));
    json report = ProjectReport(settings, true);
    EXPECT_EQ(report["loaded"], true);
    json expected = ExpectedSettings(manifest);
    // Streaming the field name shows which option failed.
    for (const ProjectRow& field : OptionRows())
        EXPECT_EQ(report["settings"][field.name], expected[field.name]) << field.name;

    json layout = manifest["skin"]["layout"];
    // Below format version 2 the Text and TextColor groups do not come back: the report gives
    // zeros, with 1, 1, 1 as Text's last three values.
    if (formatVersion < 2) {
        layout["Text"] = {0, 0, 0, 0, 1, 1, 1};
        layout["TextColor"] = {0, 0, 0};
    }
    for (const auto& [group, values] : layout.items())
        EXPECT_EQ(report["skinLayout"][group], values) << group;
    // MinButton is absent from the manifest; the report still gives this fixed group.
    EXPECT_EQ(report["skinLayout"]["MinButton"], json({0, 0, 0, 0, 2, 1}));

    EXPECT_EQ(report["plugins"], json({"libshow.so"}));
    // The first entry takes its name from the file name without extension, "intro", and its 5.0 s
    // from 60 frames at 12 a second; "Never" is reported as advance mode 2.
    EXPECT_EQ(report["playlist"], json({{{"name", "intro"},
                                         {"file", "intro.swf"},
                                         {"width", 550},
                                         {"height", 400},
                                         {"advanceMode", 0},
                                         {"duration", 5.0},
                                         {"isPicture", false},
                                         {"state", 1}},
                                        {{"name", "Still"},
                                         {"file", "still.png"},
                                         {"width", 40},
                                         {"height", 30},
                                         {"advanceMode", 2},
                                         {"duration", 2.5},
                                         {"isPicture", true},
                                         {"state", 1}}}));
    EXPECT_EQ(report["supportFiles"], json({{{"name", "Manual"}, {"file", "manual.pdf"}, {"state", 1}}}));
}

// Versions 3 and 1 cover both sides of the version-2 branch above; the suffix names the cases V3
// and V1.
INSTANTIATE_TEST_SUITE_P(FormatVersions, ProjectToolRoundTrip, testing::Values(3, 1),
                         [](const auto& info) { return "V" + std::to_string(info.param); });

// A manifest that must be refused and a piece of text its error message must contain.
struct BadManifestCase {
    json manifest;
    std::string message;
};

TEST(ManifestProjectFile, BadManifestsAreRefusedWithAMessage) {
    TempDir dir;
    // The folder is empty, so the named music file cannot be read; the other cases are a misspelt
    // option, a wrong type, a playlist entry without a file, a playlist that is an object, a
    // two-value Border and an unknown skin key.
    for (const BadManifestCase& c : std::vector<BadManifestCase>{
             {{{"settings", {{"windowTitel", "x"}}}}, "unknown option \"windowTitel\""},
             {{{"settings", {{"windowMode", "big"}}}}, "settings.windowMode must be a 32-bit integer"},
             {{{"settings", {{"musicFile", "absent.mp3"}}}}, "settings.musicFile: cannot read"},
             {{{"playlist", {{{"name", "x"}}}}}, "playlist[0] needs a string \"file\""},
             {{{"playlist", json::object()}}, "playlist must be a list"},
             {{{"skin", {{"layout", {{"Border", {1, 2}}}}}}}, "skin.layout.Border must be a list of 4"},
             {{{"skin", {{"corner", "x.bmp"}}}}, "skin: unknown key \"corner\""},
         }) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ProjectFileFromManifest(c.manifest, dir.Path(), bytes, error)) << c.manifest.dump();
        // Only containment is checked, so the messages may carry more text around these pieces.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The file is not a projector, so the report must fail without leaving files below the data folder
// or changing that folder's environment variable.
TEST(ProjectReport, AProgramWithoutPayloadIsNotLoadedAndLeavesNoWorkFolder) {
    TempDir dir;
    WriteFileBytes(dir / "player", "not a projector");
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    // Files are counted before and after, so any work folder left behind shows as a higher count.
    size_t before = FilesBelow(dataHome).size();
    json report = PackedProjectReport(dir / "player");
    EXPECT_EQ(report["loaded"], false);
    EXPECT_EQ(FilesBelow(dataHome).size(), before);
    EXPECT_EQ(std::getenv("XDG_DATA_HOME"), dataHome);
}

namespace {

// Runs a command and returns what it printed; `status` receives its exit status.
std::string RunCommand(const std::string& command, int& status) {
    // The command's standard output is read in 4096-byte chunks until fread returns nothing.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // If the pipe cannot be opened, the output is empty and `status` keeps the caller's value,
    // which is why the caller sets it to -1 first.
    if (!pipe) return output;
    char chunk[4096];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, count);
    // pclose gives the wait status; 0 means the command exited with 0.
    status = pclose(pipe);
    return output;
}

}  // namespace

// The same manifest as above, packed and inspected through the command-line tool.
TEST_P(ProjectToolRoundTrip, PackThenInspectGivesBackEveryValue) {
    const int formatVersion = GetParam();
    TempDir dir;
    json manifest = EveryOptionManifest(dir, formatVersion);
    WriteFileBytes(dir / "manifest.json", manifest.dump());
    WriteFileBytes(dir / "player", "a player program without payload");  // nothing to strip
    int status = -1;
    std::string packed =
        RunCommand(std::string("'") + PROJECTOR_TOOL + "' pack '" + (dir / "manifest.json") + "' -o '" +
                       (dir / "show") + "' --player '" + (dir / "player") + "' --keep-symbols 2>&1",
                   status);
    ASSERT_EQ(status, 0) << packed;
    std::string inspected =
        RunCommand(std::string("'") + PROJECTOR_TOOL + "' inspect '" + (dir / "show") + "'", status);
    ASSERT_EQ(status, 0) << inspected;
    json report = json::parse(inspected);

    EXPECT_EQ(report["loaded"], true);
    json expected = ExpectedSettings(manifest);
    for (const ProjectRow& field : OptionRows())
        EXPECT_EQ(report["settings"][field.name], expected[field.name]) << field.name;
    // Fewer groups are checked than in the in-process test; Text still follows the version-2 rule.
    EXPECT_EQ(report["skinLayout"]["Size"], json({300, 200}));
    EXPECT_EQ(report["skinLayout"]["Text"],
              formatVersion >= 2 ? json({5, 6, 7, 8, 2, 2, 3}) : json({0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(report["plugins"], json({"libshow.so"}));
    ASSERT_EQ(report["playlist"].size(), 2u);
    EXPECT_EQ(report["playlist"][0]["duration"], 5.0);
    EXPECT_EQ(report["playlist"][1]["advanceMode"], 2);
    EXPECT_EQ(report["supportFiles"][0]["name"], "Manual");
}
