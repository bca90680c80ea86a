// Walks a written project file with a row table of its own, independent of the
// row table that drives the writer and the reader, and checks that every option
// sits in its row.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "payload/archive_reader.h"
#include "project/project_file_writer.h"
#include "tests/project/project_test_files.h"

namespace {

// The rows of a project file in order: "i" integer, "r" real, "t" text, "T" time
// stamp, "s" the 41 skin values (26, then 10 from version 2 on, then 5); a name after
// ":" is the option the row holds; "e:" marks a text followed by a file block when
// its condition holds; "P" the plug-in records (when the row before is non-zero);
// "S" the five skin blocks (when the window is skinned).
const char* const kRows = R"(
    i:version i i i t T i i i i:pluginsFollow P i:playMusic e:musicFile
    t t t t t t t t:windowTitle t:applicationName t:installerMessage t:agreementText
    i:launchAfterInstall i:desktopShortcut i:helpShortcut i:helpIsFile e:helpFile
    t:helpLocation i:leftMouseMode i:rightMouseMode i:blockKeyboard i:exitOnEscape
    i:exitOnAnyKey i:exitOnHotKey i:exitHotKey i i i i i:menuMovieControls
    i:menuPlayNext i:menuPlayPrevious i:menuMaximize i:menuMinimize i:menuRestore
    i:menuExit i:menuAlwaysOnTop i i:menuHelp i:menuAbout t:aboutTitle t:aboutCopyright
    t:aboutWebText t:aboutWebAddress t:aboutMailText t:aboutMailAddress
    i:showAboutPicture e:aboutPicture i:shuffle i:endAction t:endDocument
    t:endSupportFileName t:endProgram t:endProgramArguments i:saverIgnoreMouseMove
    i:saverIgnoreMouseClick i i i i i T i i t t i i t i:trayMode t i:singleInstance
    i:suspendScreenSaver i:showSplash i:splashSeconds e:splashFile i:overlayPosition
    i:overlayAppearMode r:overlayDelay i:overlayHideMode r:overlayDuration
    i:showOverlayPicture e:overlayPicture i:showCaption t:captionText t:captionFont
    i:captionSize i:captionColor i:captionBold i:captionItalic i:captionUnderline
    i:captionAlignment i:overlayHidden i:sizeMode i:sizePercent i:fixedWidth
    i:fixedHeight i:resizable i:keepAspectRatio i i:presetPosition i:positionMode
    i:customFromLeft i:customFromTop i:offsetLeft i:offsetRight i:offsetTop
    i:offsetBottom i:windowMode i:frameStyle e:shapeImage t:skinName S s
    i:shapeColor i:shapeTolerance i:titleBar i:maximizeBox i:minimizeBox i:closeBox
    i:systemMenu i:customIcon e:icon i:alwaysOnTop i:backgroundMode i:backgroundColor
    t i:outputOption i:checkFlashPlayer i i t i i:checkFlashScreenSaver i i t i i i i
    i:itemCount)";

// Names in kRows of values that are not options.
const std::set<std::string> kNotOptions = {"version", "pluginsFollow", "customIcon",
                                           "icon",    "outputOption",  "itemCount"};

// The rows of kRows as (kind, name) pairs; the name is empty for unnamed rows.
std::vector<std::pair<std::string, std::string>> GoldenRows() {
    std::vector<std::pair<std::string, std::string>> golden;
    std::istringstream rows(kRows);
    for (std::string row; rows >> row;)
        golden.emplace_back(row.substr(0, 1), row.size() > 2 ? row.substr(2) : "");
    return golden;
}

class RowWalker {
public:
    RowWalker(ArchiveReader& in, int version) : in_(in), version_(version) {}

    // Values seen so far, by option name, as text.
    std::map<std::string, std::string> values;
    std::vector<std::string> blocks;  // every file block, in order

    void Walk() {
        for (const auto& [kind, name] : GoldenRows()) {
            if (kind == "i")
                Keep(name, std::to_string(in_.Int32()));
            else if (kind == "r")
                Keep(name, Real(in_.Real32()));
            else if (kind == "t")
                Keep(name, in_.String());
            else if (kind == "T")
                in_.TimeStamp();
            else if (kind == "e")
                Embedded(name);
            else if (kind == "P")
                Plugins();
            else if (kind == "S")
                SkinBlocks();
            else if (kind == "s")
                SkinValues();
        }
    }

private:
    static std::string Real(float value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    void Keep(const std::string& name, const std::string& value) {
        if (!name.empty()) values[name] = value;
    }
    int Int(const std::string& name) { return std::stoi(values.at(name)); }
    void Block() {
        auto bytes = in_.Block();
        blocks.emplace_back(bytes.begin(), bytes.end());
    }
    void Embedded(const std::string& name) {
        Keep(name, in_.String());
        bool follows = name == "musicFile"        ? Int("playMusic") != 0
                       : name == "helpFile"       ? Int("helpShortcut") && Int("helpIsFile")
                       : name == "aboutPicture"   ? Int("showAboutPicture") != 0
                       : name == "splashFile"     ? Int("showSplash") != 0
                       : name == "overlayPicture" ? Int("showOverlayPicture") != 0
                       : name == "shapeImage"     ? Int("windowMode") == 3
                                                  : Int("customIcon") != 0;
        if (follows) Block();
    }
    void Plugins() {
        if (Int("pluginsFollow") == 0) return;
        int count = in_.Int32();
        for (int i = 0; i < count; ++i) {
            in_.String();
            Block();
        }
    }
    void SkinBlocks() {
        if (Int("windowMode") != 4) return;
        for (int i = 0; i < 5; ++i) Block();
    }
    void SkinValues() {
        int count = version_ >= 2 ? 41 : 31;
        for (int i = 0; i < count; ++i) Keep("skin" + std::to_string(i), std::to_string(in_.Int32()));
    }

    ArchiveReader& in_;
    int version_;
};

// A project with a distinct value in every option; `embed` sets the flags that make
// the files follow their paths.
ProjectFileContent DistinctValues(int version, bool embed) {
    ProjectFileContent content;
    content.formatVersion = version;
    int index = 0;
    for (const ProjectRow& field : OptionRows()) {
        ++index;
        switch (field.option) {
        case OptionKind::Integer:
        case OptionKind::Flag:
        case OptionKind::Colour: content.options.*field.integer = 1000 + index; break;
        case OptionKind::Real: content.options.*field.real = 0.5f + static_cast<float>(index); break;
        case OptionKind::Text:
        case OptionKind::File:
            content.options.*field.text = std::string("value of ") + field.name;
            content.embeddedBytes[field.name] = std::string("file of ") + field.name;
            break;
        }
    }
    content.options.windowMode = embed ? 4 : 0;
    content.options.playMusic = content.options.showAboutPicture = embed;
    content.options.showSplash = content.options.showOverlayPicture = embed;
    content.options.helpShortcut = content.options.helpIsFile = embed;
    content.customIcon = embed;
    content.iconBytes = "icon";
    if (embed) content.plugins = {{"one.so", "plugin one"}, {"two.so", "plugin two"}};
    content.skinBitmaps = {"b1", "b2", "b3", "b4", "b5"};
    auto skin = SkinValuesInStoredOrder(content.skin);
    for (int i = 0; i < kSkinValueCount; ++i) *skin[i] = 3000 + i;
    content.outputOption = 4242;
    return content;
}

struct LayoutCase {
    int version;
    bool embed;
};

}  // namespace

class ProjectFileLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ProjectFileLayout, EveryOptionSitsInItsRow) {
    const auto [version, embed] = GetParam();
    ProjectFileContent content = DistinctValues(version, embed);
    std::vector<std::uint8_t> bytes = WriteProjectFile(content);
    ArchiveReader in(bytes);
    RowWalker walker(in, version);
    walker.Walk();
    ASSERT_TRUE(in);

    for (const ProjectRow& field : OptionRows())
        EXPECT_EQ(walker.values.at(field.name), OptionValueText(content.options, field)) << field.name;
    EXPECT_EQ(walker.values.at("version"), std::to_string(version));
    EXPECT_EQ(walker.values.at("outputOption"), "4242");
    EXPECT_EQ(walker.values.at("itemCount"), "0");
    EXPECT_EQ(in.Int32(), 0);  // support files
    EXPECT_EQ(in.Remaining(), 0u);

    auto skin = SkinValuesInStoredOrder(std::as_const(content.skin));
    int stored = 0;
    for (int i = 0; i < kSkinValueCount; ++i) {
        bool titleValue = i >= kSkinPart1Count && i < kSkinPart1Count + kSkinPart2Count;
        if (titleValue && version < 2) continue;
        EXPECT_EQ(walker.values.at("skin" + std::to_string(stored++)), std::to_string(skin[i]));
    }

    std::vector<std::string> expectedBlocks;
    if (embed)
        expectedBlocks = {"plugin one",
                          "plugin two",
                          "file of musicFile",
                          "file of helpFile",
                          "file of aboutPicture",
                          "file of splashFile",
                          "file of overlayPicture",
                          "b1",
                          "b2",
                          "b3",
                          "b4",
                          "b5",
                          "icon"};
    EXPECT_EQ(walker.blocks, expectedBlocks);
}

INSTANTIATE_TEST_SUITE_P(Versions, ProjectFileLayout,
                         testing::Values(LayoutCase{3, false}, LayoutCase{1, false}, LayoutCase{3, true},
                                         LayoutCase{1, true}),
                         [](const auto& info) {
                             return "V" + std::to_string(info.param.version) +
                                    (info.param.embed ? "Embedded" : "Plain");
                         });

// A row left out of the table, or put in the wrong place, names the option that moved.
TEST(ProjectRows, ListTheOptionsInTheOrderOfTheFile) {
    std::vector<std::string> golden;
    for (const auto& [kind, name] : GoldenRows())
        if (!name.empty() && !kNotOptions.count(name)) golden.push_back(name);
    std::vector<std::string> table;
    for (const ProjectRow& row : OptionRows()) table.push_back(row.name);
    EXPECT_EQ(table, golden);
}
