/*
 * Checks CProjectSettings outside a successful load. Every option of a fresh object is compared as
 * text with kDefaults. The global Settings pointer is published and cleared, Reset empties the
 * workspace and the lists, and a failed Load leaves the defaults. A fixture loads three movie
 * items and two support files to test index access and the First/Next walks, which wrap around
 * after returning null.
 */
#include <gtest/gtest.h>

#include <map>

#include "project/project_settings.h"
#include "tests/project/project_test_files.h"
#include "util/file_tests.h"
#include "util/work_folders.h"

namespace {

// The documented default of every option.
const std::map<std::string, std::string> kDefaults = {
    {"skinName", "XP"},
    {"windowTitle", "Zuzaz Uzidevove"},
    {"windowMode", "0"},
    {"frameStyle", "1"},
    {"shapeImage", ""},
    {"shapeColor", "0"},
    {"shapeTolerance", "20"},
    {"titleBar", "1"},
    {"systemMenu", "1"},
    {"minimizeBox", "1"},
    {"maximizeBox", "1"},
    {"closeBox", "1"},
    {"resizable", "1"},
    {"keepAspectRatio", "1"},
    {"alwaysOnTop", "0"},
    {"backgroundMode", "0"},
    {"backgroundColor", "16777215"},
    {"sizeMode", "0"},
    {"sizePercent", "80"},
    {"fixedWidth", "640"},
    {"fixedHeight", "480"},
    {"presetPosition", "1"},
    {"positionMode", "4"},
    {"customFromLeft", "1"},
    {"customFromTop", "1"},
    {"offsetLeft", "0"},
    {"offsetRight", "0"},
    {"offsetTop", "0"},
    {"offsetBottom", "0"},
    {"shuffle", "0"},
    {"endAction", "0"},
    {"endDocument", ""},
    {"endSupportFileName", ""},
    {"endProgram", ""},
    {"endProgramArguments", ""},
    {"playMusic", "0"},
    {"musicFile", ""},
    {"leftMouseMode", "0"},
    {"rightMouseMode", "0"},
    {"blockKeyboard", "0"},
    {"exitOnEscape", "1"},
    {"exitOnAnyKey", "0"},
    {"exitOnHotKey", "0"},
    {"exitHotKey", "344"},
    {"menuMovieControls", "1"},
    {"menuPlayNext", "1"},
    {"menuPlayPrevious", "1"},
    {"menuMaximize", "1"},
    {"menuMinimize", "1"},
    {"menuRestore", "1"},
    {"menuExit", "1"},
    {"menuAlwaysOnTop", "1"},
    {"menuHelp", "0"},
    {"menuAbout", "0"},
    {"aboutTitle", "Zuzaz Uzidevove"},
    {"aboutCopyright", ""},
    {"aboutWebText", ""},
    {"aboutWebAddress", ""},
    {"aboutMailText", ""},
    {"aboutMailAddress", ""},
    {"showAboutPicture", "0"},
    {"aboutPicture", ""},
    {"showSplash", "0"},
    {"splashFile", ""},
    {"splashSeconds", "3"},
    {"showOverlayPicture", "0"},
    {"overlayPicture", ""},
    {"showCaption", "0"},
    {"captionText", ""},
    {"captionFont", "Arial"},
    {"captionSize", "12"},
    {"captionColor", "0"},
    {"captionBold", "0"},
    {"captionItalic", "0"},
    {"captionUnderline", "0"},
    {"captionAlignment", "0"},
    {"overlayPosition", "0"},
    {"overlayAppearMode", "0"},
    {"overlayDelay", "0"},
    {"overlayHideMode", "0"},
    {"overlayDuration", "5"},
    {"overlayHidden", "0"},
    {"trayMode", "0"},
    {"singleInstance", "0"},
    {"suspendScreenSaver", "0"},
    {"saverIgnoreMouseMove", "0"},
    {"saverIgnoreMouseClick", "0"},
    {"checkFlashPlayer", "1"},
    {"checkFlashScreenSaver", "1"},
    {"applicationName", "Zuzaz Uzidevove"},
    {"installerMessage", "Please specify the application folder and press OK to install this application"},
    {"agreementText", ""},
    {"launchAfterInstall", "1"},
    {"desktopShortcut", "1"},
    {"helpShortcut", "0"},
    {"helpIsFile", "1"},
    {"helpFile", ""},
    {"helpLocation", ""},
};

}  // namespace

TEST(ProjectSettings, ANeverLoadedObjectAnswersWithTheDefaults) {
    CProjectSettings settings;
    EXPECT_EQ(settings.projectPath(), "Untitled");
    EXPECT_EQ(settings.MovieItemCount(), 0);
    EXPECT_EQ(settings.FirstMovieItem(), nullptr);
    EXPECT_EQ(settings.FirstSupportFile(), nullptr);
    EXPECT_EQ(settings.SkinLayout(), SkinDescription{});
    // Equal sizes, plus a match in kDefaults for every row name, mean the table lists each option
    // exactly once, provided the row names are unique.
    ASSERT_EQ(OptionRows().size(), kDefaults.size());
    for (const ProjectRow& field : OptionRows()) {
        auto expected = kDefaults.find(field.name);
        ASSERT_NE(expected, kDefaults.end()) << field.name;
        EXPECT_EQ(OptionValueText(settings.Options(), field), expected->second) << field.name;
    }
    // This is the same value as 344 in kDefaults, written in hex.
    EXPECT_EQ(settings.Options().exitHotKey, 0x158);  // Ctrl+X
    EXPECT_TRUE(settings.Options().titleBar);
    // This is the same value as 16777215 in kDefaults.
    EXPECT_EQ(settings.Options().backgroundColor, 0xFFFFFF);
}

TEST(ProjectSettings, PublishedThroughTheGlobalPointer) {
    // The pointer starts null and is set back to null at the end, so other tests still find it
    // empty.
    EXPECT_EQ(Settings(), nullptr);
    CProjectSettings settings;
    SetSettings(&settings);
    EXPECT_EQ(Settings(), &settings);
    SetSettings(nullptr);
    EXPECT_EQ(Settings(), nullptr);
}

TEST(ProjectSettings, ResetEmptiesTheWorkspaceFolder) {
    CProjectSettings settings;
    // The file is written into the workspace before Reset, so its removal can only come from
    // Reset. The object never loaded anything.
    std::string leftover = WorkspaceFolder() + "/leftover.swf";
    WriteFileBytes(leftover, "x");
    ASSERT_TRUE(FileExists(leftover));
    settings.Reset();
    EXPECT_FALSE(FileExists(leftover));
}

TEST(ProjectSettings, AnUnopenableFileIsNotLoadedAndLeavesTheDefaults) {
    TempDir dir;
    CProjectSettings settings;
    // Both a missing path and a folder fail, and the options still equal a default-constructed
    // ProjectOptions afterwards.
    EXPECT_FALSE(settings.Load(dir / "absent.arc"));
    EXPECT_FALSE(settings.Load(dir.Path().string()));  // a folder
    EXPECT_EQ(settings.projectPath(), "Untitled");
    EXPECT_EQ(settings.Options(), ProjectOptions{});
}

class ProjectSettingsLists : public testing::Test {
protected:
    void SetUp() override {
        ProjectFileContent content;
        for (const char* name : {"one", "two", "three"})
            content.items.push_back({name, std::string(name) + ".mp4", "bytes", 0, 1, 2, 0, 1.0f});
        // The two support names differ only in case, and both must survive loading.
        for (const char* name : {"Readme", "README"})
            content.supportFiles.push_back({name, std::string(name) + ".txt", "text"});
        ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
    }

    TempDir dir;
    CProjectSettings settings;
};

TEST_F(ProjectSettingsLists, MovieItemAtTheCountIsNull) {
    ASSERT_EQ(settings.MovieItemCount(), 3);
    EXPECT_EQ(settings.MovieItemAt(2)->Name(), "three");
    // Valid indices run from 0 to count - 1. Both the count itself and -1 return null rather than
    // an item.
    EXPECT_EQ(settings.MovieItemAt(3), nullptr);
    EXPECT_EQ(settings.MovieItemAt(-1), nullptr);
}

TEST_F(ProjectSettingsLists, TheMovieWalkStopsAtTheEndAndThenStartsOver) {
    std::vector<std::string> walked;
    for (CMovieItem* item = settings.FirstMovieItem(); item; item = settings.NextMovieItem())
        walked.push_back(item->Name());
    EXPECT_EQ(walked, (std::vector<std::string>{"one", "two", "three"}));
    // After the walk returns null, the next call starts again from the first item.
    CMovieItem* again = settings.NextMovieItem();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "one");
    EXPECT_EQ(settings.NextMovieItem()->Name(), "two");
}

TEST_F(ProjectSettingsLists, TheSupportWalkKeepsNamesThatDifferOnlyInCase) {
    CSupportFile* first = settings.FirstSupportFile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Readme");
    // The support walk behaves like the movie walk: null after the last file, then "Readme" again
    // on the next call.
    EXPECT_EQ(settings.NextSupportFile()->Name(), "README");
    EXPECT_EQ(settings.NextSupportFile(), nullptr);
    EXPECT_EQ(settings.NextSupportFile()->Name(), "Readme");
}

TEST_F(ProjectSettingsLists, ResetDeletesEveryItem) {
    // Reset clears the items loaded in SetUp and returns projectPath to "Untitled".
    settings.Reset();
    EXPECT_EQ(settings.MovieItemCount(), 0);
    EXPECT_EQ(settings.FirstSupportFile(), nullptr);
    EXPECT_EQ(settings.projectPath(), "Untitled");
}
