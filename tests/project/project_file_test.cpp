/*
 * Checks that a project written by WriteProjectFileTo loads back correctly through
 * CProjectSettings::Load. Each test builds a ProjectFileContent in memory, writes it into a
 * TempDir and loads it. It then compares the options, the files extracted into the workspace and
 * plugin folders, the skin layout, the movie items and the support files. The parameterised round
 * trip changes every option at once. The single tests each pin one rule: the help file needs both
 * of its flags, an empty embedded copy clears its flag, name collisions are numbered, and names
 * taken from the file keep only their last component.
 */
#include <gtest/gtest.h>

#include <set>

#include "project/project_settings.h"
#include "tests/project/project_test_files.h"
#include "util/file_tests.h"
#include "util/work_folders.h"

namespace {

// Embedded files whose controlling flag is set by EveryOptionChanged, so their bytes
// follow them; the shape image is not embedded there (the window is skinned), nor is
// the help file unless help is a file.
std::set<std::string> EmbeddedWithFlagSet(bool helpIsFile) {
    // Both the help shortcut, which is 0 by default, and helpIsFile must be non-zero for the help
    // block to follow. EveryOptionChanged makes helpIsFile non-zero only with distinctFlags, so
    // callers pass distinctFlags here.
    std::set<std::string> fields = {"musicFile", "aboutPicture", "splashFile", "overlayPicture"};
    if (helpIsFile) fields.insert("helpFile");
    return fields;
}
// The suffixes are in the order of content.skinBitmaps. The round trip pairs them by index, so the
// second bitmap "alpha" is expected at <skinName>_Alpha.bmp.
const std::array<std::string, 5> kSkinSuffixes = {".bmp", "_Alpha.bmp", "_Min.bmp", "_Max.bmp", "_Exit.bmp"};

// The loader keeps only the file name of this path, so a flagged file is expected back as
// workspace + "/" + field + ".bin".
std::string AuthoringPath(const std::string& field) { return "C:\\authoring\\" + field + ".bin"; }

// A project in which every option differs from its default. With `distinctFlags`, the
// flags that are set by default hold distinct non-zero values instead of 0, so that
// every stored value is different from every other.
ProjectFileContent EveryOptionChanged(int formatVersion, bool distinctFlags) {
    ProjectFileContent content;
    content.formatVersion = formatVersion;
    // A default-constructed ProjectOptions shows which flags start set, so each flag can be moved
    // away from its default rather than to a fixed value.
    const ProjectOptions defaults;
    // The index counts rows from 1 and feeds every value, so no two options share a value; for
    // example, an Integer option in row 3 gets 103.
    int index = 0;
    for (const ProjectRow& field : OptionRows()) {
        ++index;
        ProjectOptions& o = content.options;
        switch (field.option) {
        case OptionKind::Integer: o.*field.integer = 100 + index; break;
        // 7 also shows that any non-zero value counts as set.
        case OptionKind::Flag:
            // A flag that is 0 by default becomes 7 + 1000 * index, so row 2 gets 2007. A flag
            // that is set by default becomes 0, or 2000 + index with distinctFlags, which keeps it
            // set but distinct.
            if (defaults.*field.integer == 0)
                o.*field.integer = 7 + 1000 * index;
            else
                o.*field.integer = distinctFlags ? 2000 + index : 0;
            break;
        // Adding the row index keeps every colour distinct while the upper bytes stay fixed.
        case OptionKind::Colour: o.*field.integer = 0x00102030 + index; break;
        case OptionKind::Real: o.*field.real = 1.25f + static_cast<float>(index); break;
        // The authoring path is stored as the option's text. The bytes go into the file only when
        // the option's controlling flag is set, which EmbeddedWithFlagSet mirrors.
        case OptionKind::File:
            o.*field.text = AuthoringPath(field.name);
            content.embeddedBytes[field.name] = std::string("bytes of ") + field.name;
            break;
        case OptionKind::Text:
            o.*field.text = std::string("text of ") + field.name + " \xC3\xA9";  // é
            break;
        }
    }
    // This overrides the value the loop gave the windowMode row. In skinned mode the five skin
    // bitmaps are written and the shape image is not.
    content.options.windowMode = static_cast<int>(WindowMode::Skinned);
    content.skinBitmaps = {"main", "alpha", "min", "max", "exit"};
    // SkinValuesInStoredOrder yields pointers into content.skin in file order, so writing 200 + i
    // through them gives each stored skin value its own number, starting at 200.
    auto skinValues = SkinValuesInStoredOrder(content.skin);
    for (int i = 0; i < kSkinValueCount; ++i) *skinValues[i] = 200 + i;
    content.customIcon = 1;
    content.iconPath = "C:\\authoring\\app.ico";
    content.iconBytes = "icon";
    content.plugins = {{"plugin.so", "library"}};
    // The load is expected to report this item with width 320, height 240, advance mode 2 and
    // duration 4.5, and to extract its bytes into the workspace.
    content.items = {{"Intro", "D:\\show\\intro.mpg", "movie bytes", 0, 320, 240, 2, 4.5f}};
    content.supportFiles = {{"Manual", "D:\\show\\manual.pdf", "pdf bytes"}};
    content.authoringFolder = "C:\\authoring";
    content.saveTime = 1700000000;
    content.productName = "product";
    content.fileDescription = "description";
    content.companyName = "company";
    content.legalCopyright = "copyright";
    content.legalTrademarks = "trademarks";
    content.comments = "comments";
    content.productVersion = "1.0";
    content.earlierOutputOption = 9;
    content.outputOption = 5;
    content.outputName1 = "a.exe";
    content.outputName2 = "b.scr";
    content.outputName3 = "c.exe";
    return content;
}

}  // namespace

// Versions below 2 omit the skin title values. distinctFlags selects how EveryOptionChanged treats
// flags that are set by default.
struct RoundTripCase {
    int formatVersion;
    bool distinctFlags;
};

class ProjectFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ProjectFileRoundTrip, EveryOptionComesBackAsWritten) {
    const auto [formatVersion, distinctFlags] = GetParam();
    TempDir dir;
    ProjectFileContent content = EveryOptionChanged(formatVersion, distinctFlags);
    std::string path = WriteProjectFileTo(dir, content);
    CProjectSettings settings;
    // Load returns false when the file cannot be read, and ASSERT stops the test before any option
    // is compared.
    ASSERT_TRUE(settings.Load(path));
    EXPECT_EQ(settings.projectPath(), path);

    const std::string workspace = WorkspaceFolder();
    for (const ProjectRow& field : OptionRows()) {
        std::string expected = OptionValueText(content.options, field);
        // For a flagged file, Load replaces the authoring path with the extracted copy, for
        // example workspace/musicFile.bin, and that copy must hold exactly the embedded bytes.
        if (EmbeddedWithFlagSet(distinctFlags).count(field.name)) {
            expected = workspace + "/" + field.name + ".bin";
            EXPECT_EQ(ReadFileBytes(expected), std::string("bytes of ") + field.name);
        }
        // skinName was written as plain text, yet it loads as the path of the main skin bitmap:
        // the text with ".bmp" appended, placed in the workspace.
        if (std::string(field.name) == "skinName")
            expected = workspace + "/" + content.options.skinName + ".bmp";
        EXPECT_EQ(OptionValueText(settings.Options(), field), expected) << field.name;
    }
    // playMusic was written as 7 + 1000 * index, not as 1.
    EXPECT_TRUE(settings.Options().playMusic);  // any non-zero value counts as set
    // resizable is set by default, so it loads as 0 without distinctFlags and as 2000 + index with
    // it.
    EXPECT_EQ(settings.Options().resizable != 0, distinctFlags);

    for (size_t i = 0; i < kSkinSuffixes.size(); ++i)
        EXPECT_EQ(ReadFileBytes(workspace + "/" + content.options.skinName + kSkinSuffixes[i]),
                  content.skinBitmaps[i]);
    // The icon keeps the file name of iconPath, app.ico, while its bytes come from iconBytes.
    EXPECT_EQ(ReadFileBytes(workspace + "/app.ico"), "icon");
    // Plug-ins are extracted into the plugin folder under their own names, not into the workspace.
    EXPECT_EQ(ReadFileBytes(PluginFolder() + "/plugin.so"), "library");

    SkinDescription expectedSkin = content.skin;
    // The writer drops the title rectangle and colour for these versions, so the loader leaves
    // them at their default-constructed values.
    if (formatVersion < 2) {
        // Files before version 2 carry no title rectangle and colour.
        expectedSkin.text = SkinTextRect{};
        expectedSkin.textColor = SkinRgb{};
    }
    EXPECT_EQ(settings.SkinLayout(), expectedSkin);

    ASSERT_EQ(settings.MovieItemCount(), 1);
    const CMovieItem* item = settings.MovieItemAt(0);
    EXPECT_EQ(item->Name(), "Intro");
    EXPECT_EQ(item->FilePath(), workspace + "/intro.mpg");
    EXPECT_EQ(ReadFileBytes(item->FilePath()), "movie bytes");
    EXPECT_EQ(item->Width(), 320);
    EXPECT_EQ(item->Height(), 240);
    EXPECT_EQ(item->AdvanceMode(), 2);
    EXPECT_FLOAT_EQ(item->Duration(), 4.5f);
    EXPECT_FALSE(item->IsPicture());
    EXPECT_EQ(item->State(), static_cast<int>(ItemState::Unusable));  // neither movie nor picture

    CSupportFile* support = settings.FirstSupportFile();
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->Name(), "Manual");
    EXPECT_EQ(support->FilePath(), workspace + "/manual.pdf");
    EXPECT_EQ(support->State(), static_cast<int>(SupportFileState::Present));
    EXPECT_EQ(settings.NextSupportFile(), nullptr);
}

// Version 17 checks that a version above those listed still loads with the title values. The
// DistinctFlags cases also cover the embedded help file.
INSTANTIATE_TEST_SUITE_P(FormatVersions, ProjectFileRoundTrip,
                         testing::Values(RoundTripCase{1, false}, RoundTripCase{2, false},
                                         RoundTripCase{3, false}, RoundTripCase{17, false},
                                         RoundTripCase{1, true}, RoundTripCase{3, true}),
                         [](const auto& info) {
                             // This gives test names such as V1 or V3DistinctFlags.
                             return "V" + std::to_string(info.param.formatVersion) +
                                    (info.param.distinctFlags ? "DistinctFlags" : "");
                         });

// Version 1 does not store the title rectangle and colour, so the values set here are lost, while
// the size written in the same skin block still loads.
TEST(ProjectFile, VersionOneLeavesTheSkinTitleValuesOfTheReset) {
    TempDir dir;
    ProjectFileContent content;
    content.formatVersion = 1;
    content.skin.text = {1, 2, 3, 4, 2, 2, 3};
    content.skin.textColor = {9, 9, 9};
    content.skin.size = {640, 480};
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    EXPECT_EQ(settings.SkinLayout().text, SkinTextRect{});
    EXPECT_EQ(settings.SkinLayout().textColor, SkinRgb{});
    EXPECT_EQ(settings.SkinLayout().size, (SkinSize{640, 480}));
}

// helpShortcutAfter is the helpShortcut value Load is expected to leave. extracted says whether
// help.chm must exist in the workspace.
struct HelpCase {
    int helpShortcut;
    int helpIsFile;
    std::string bytes;
    bool extracted;
    int helpShortcutAfter;
};

TEST(ProjectFile, TheHelpFileIsEmbeddedOnlyWithBothFlags) {
    // In the first case both flags and bytes are present, so the file is extracted. In the next
    // two a flag is 0, so no block follows and the path is kept. In the last, both flags are set
    // but the bytes are empty: no file is created, helpShortcut drops to 0, yet helpFile still
    // names the workspace path.
    for (const HelpCase& c : std::vector<HelpCase>{{1, 1, "help", true, 1},
                                                   {0, 1, "help", false, 0},
                                                   {1, 0, "help", false, 1},
                                                   {1, 1, "", false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.helpShortcut << c.helpIsFile << c.bytes);
        TempDir dir;
        ProjectFileContent content;
        content.options.helpShortcut = c.helpShortcut;
        content.options.helpIsFile = c.helpIsFile;
        content.options.helpFile = "C:\\docs\\help.chm";
        content.embeddedBytes["helpFile"] = c.bytes;
        // helpLocation and captionText are read after the help file row. They show that reading
        // stays aligned whether or not a block followed.
        content.options.helpLocation = "https://example.org/help";
        content.options.captionText = "after";
        CProjectSettings settings;
        ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
        std::string extracted = WorkspaceFolder() + "/help.chm";
        EXPECT_EQ(FileExists(extracted), c.extracted);
        EXPECT_EQ(settings.Options().helpFile,
                  c.helpShortcut && c.helpIsFile ? extracted : content.options.helpFile);
        EXPECT_EQ(settings.Options().helpShortcut, c.helpShortcutAfter);
        EXPECT_EQ(settings.Options().helpLocation, "https://example.org/help");
        EXPECT_EQ(settings.Options().captionText, "after");
    }
}

TEST(ProjectFile, AMissingEmbeddedCopyClearsItsFlag) {
    // An empty block creates no file, so every flag falls back.
    TempDir dir;
    ProjectFileContent content;
    content.options.playMusic = 1;
    content.options.musicFile = "song.mp3";
    content.options.showSplash = 1;
    content.options.splashSeconds = 9;
    content.options.splashFile = "splash.png";
    content.options.showOverlayPicture = 1;
    // With an empty overlay path there is nothing to extract, so the flag must fall back in this
    // case too.
    content.options.overlayPicture = "";
    content.options.showAboutPicture = 1;
    content.options.aboutPicture = "about.png";
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    EXPECT_FALSE(settings.Options().playMusic);
    EXPECT_FALSE(settings.Options().showSplash);
    // Clearing showSplash leaves splashSeconds untouched.
    EXPECT_EQ(settings.Options().splashSeconds, 9);
    EXPECT_FALSE(settings.Options().showOverlayPicture);
    EXPECT_FALSE(settings.Options().showAboutPicture);
}

TEST(ProjectFile, TheSplashFileFollowsItsSeconds) {
    TempDir dir;
    ProjectFileContent content;
    content.options.showSplash = 1;
    content.options.splashSeconds = 12;
    content.options.splashFile = "C:\\show\\splash.jpg";
    content.embeddedBytes["splashFile"] = "jpeg";
    // overlayPosition is read after the splash block, so the value 3 shows the block was consumed
    // in full.
    content.options.overlayPosition = 3;
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    EXPECT_TRUE(settings.Options().showSplash);
    EXPECT_EQ(settings.Options().splashSeconds, 12);
    EXPECT_EQ(settings.Options().splashFile, WorkspaceFolder() + "/splash.jpg");
    EXPECT_EQ(ReadFileBytes(settings.Options().splashFile), "jpeg");
    EXPECT_EQ(settings.Options().overlayPosition, 3);
}

struct ShapeCase {
    std::string shapeImage;
    std::string bytes;
    int windowModeAfter;
};

// The cases run as follows. An empty path gives mode 0 even with bytes. A path without bytes also
// gives 0. A path with bytes keeps Shaped, which is 3. skinName and the skin size come after the
// shape image, so they also check alignment.
TEST(ProjectFile, AShapedWindowWithoutItsImageFallsBackToStandard) {
    for (const ShapeCase& c :
         std::vector<ShapeCase>{{"", "ignored", 0}, {"C:\\shape.png", "", 0}, {"C:\\shape.png", "png", 3}}) {
        SCOPED_TRACE(c.shapeImage + "/" + c.bytes);
        TempDir dir;
        ProjectFileContent content;
        content.options.windowMode = static_cast<int>(WindowMode::Shaped);
        content.options.shapeImage = c.shapeImage;
        content.embeddedBytes["shapeImage"] = c.bytes;
        content.options.skinName = "Blue";
        content.skin.size = {33, 44};
        CProjectSettings settings;
        ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
        EXPECT_EQ(settings.Options().windowMode, c.windowModeAfter);
        EXPECT_EQ(settings.Options().skinName, "Blue");
        EXPECT_EQ(settings.SkinLayout().size, (SkinSize{33, 44}));
    }
}

TEST(ProjectFile, FiveSkinBitmapsFollowEvenAnEmptySkinName) {
    TempDir dir;
    ProjectFileContent content;
    content.options.windowMode = static_cast<int>(WindowMode::Skinned);
    content.options.skinName = "";
    content.skinBitmaps = {"main", "alpha", "min", "max", "exit"};
    content.skin.size = {33, 44};
    content.options.shapeTolerance = 61;
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    // An empty skin name still yields a main bitmap, named only ".bmp". The workspace then holds
    // exactly the five bitmaps.
    std::string main = WorkspaceFolder() + "/.bmp";
    EXPECT_EQ(settings.Options().skinName, main);
    EXPECT_EQ(ReadFileBytes(main), "main");
    EXPECT_EQ(settings.SkinLayout().size, (SkinSize{33, 44}));
    EXPECT_EQ(settings.Options().shapeTolerance, 61);
    EXPECT_EQ(FilesBelow(WorkspaceFolder()).size(), 5u);
}

TEST(ProjectFile, ASecondSkinBitmapOfTheSameNameIsNumbered) {
    TempDir dir;
    ProjectFileContent content;
    content.options.windowMode = static_cast<int>(WindowMode::Skinned);
    content.options.skinName = "Blue";
    content.skinBitmaps = {"main", "alpha", "min", "max", "exit"};
    // A support file that is extracted later cannot collide; an embedded music file
    // named like the skin bitmap comes first and takes the plain name.
    content.options.playMusic = 1;
    content.options.musicFile = "Blue.bmp";
    content.embeddedBytes["musicFile"] = "music";
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    EXPECT_EQ(settings.Options().musicFile, WorkspaceFolder() + "/Blue.bmp");
    // The music file is extracted first and takes Blue.bmp, so the skin set gets the suffix 0000
    // before its extension. All five skin files share it, as Blue0000_Exit.bmp shows.
    EXPECT_EQ(settings.Options().skinName, WorkspaceFolder() + "/Blue0000.bmp");
    EXPECT_EQ(ReadFileBytes(WorkspaceFolder() + "/Blue0000_Exit.bmp"), "exit");
}

TEST(ProjectFile, TwoItemsWithTheSameFileNameAreBothExtracted) {
    TempDir dir;
    ProjectFileContent content;
    // Both items reduce to the name name.swf, whether written with backslashes or forward slashes.
    // The second is numbered rather than overwriting the first.
    content.items = {{"first", "C:\\a\\name.swf", "one", 0, 1, 1, 0, 1.0f},
                     {"second", "D:/b/name.swf", "two", 0, 1, 1, 0, 1.0f}};
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    ASSERT_EQ(settings.MovieItemCount(), 2);
    EXPECT_EQ(settings.MovieItemAt(0)->FilePath(), WorkspaceFolder() + "/name.swf");
    EXPECT_EQ(settings.MovieItemAt(1)->FilePath(), WorkspaceFolder() + "/name0000.swf");
    EXPECT_EQ(ReadFileBytes(settings.MovieItemAt(1)->FilePath()), "two");
}

TEST(ProjectFile, NamesFromTheFileNeverPlaceAFileOutsideTheWorkspace) {
    TempDir dir;
    ProjectFileContent content;
    content.plugins = {{"../../x.so", "lib"}, {"..", "dots"}, {"/tmp/abs.so", "abs"}};
    content.options.windowMode = static_cast<int>(WindowMode::Skinned);
    content.options.skinName = "../../x";
    content.skinBitmaps = {"main", "alpha", "min", "max", "exit"};
    content.options.playMusic = 1;
    content.options.musicFile = "..";
    content.embeddedBytes["musicFile"] = "music";
    content.items = {{"evil", "..\\..\\evil.swf", "swf", 0, 1, 1, 0, 1.0f},
                     {"nul", std::string("C:\\a\0b.swf", 10), "nul", 0, 1, 1, 0, 1.0f},
                     {"nul2", std::string("C:\\a\0b.swf", 10), "nul", 0, 1, 1, 0, 1.0f}};
    content.supportFiles = {{"passwd", "/etc/passwd", "root"}};
    content.options.captionText = "still aligned";
    CProjectSettings settings;
    ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));

    const std::string workspace = WorkspaceFolder();
    // rfind(prefix, 0) == 0 is a starts-with test, so every file created below the work folder
    // must lie in the workspace.
    for (const std::string& file : FilesBelow(WorkFolder()))
        EXPECT_EQ(file.rfind(workspace + "/", 0), 0u) << file;
    // Leading "../" parts and absolute folders are dropped, leaving x.so and abs.so in the plugin
    // folder.
    EXPECT_EQ(ReadFileBytes(PluginFolder() + "/x.so"), "lib");
    EXPECT_EQ(ReadFileBytes(PluginFolder() + "/abs.so"), "abs");
    EXPECT_EQ(settings.Options().skinName, workspace + "/x.bmp");
    // ".." leaves no file name, so the music path is emptied and its flag cleared.
    EXPECT_EQ(settings.Options().musicFile, "");
    EXPECT_FALSE(settings.Options().playMusic);
    EXPECT_EQ(settings.MovieItemAt(0)->FilePath(), workspace + "/evil.swf");
    // A name cut short by a NUL byte names no file (and does not stall the renaming).
    EXPECT_EQ(settings.MovieItemAt(2)->FilePath(), "");
    EXPECT_EQ(settings.MovieItemAt(2)->State(), static_cast<int>(ItemState::Unusable));
    // An absolute path is reduced to its last component, so the support file lands as
    // workspace/passwd.
    EXPECT_EQ(settings.FirstSupportFile()->FilePath(), workspace + "/passwd");
    // The caption is read after every block above, so an intact value shows the odd names did not
    // shift the rows.
    EXPECT_EQ(settings.Options().captionText, "still aligned");
}
