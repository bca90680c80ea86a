// The project file as the authoring tool writes it: the exact mirror of
// CProjectSettings::Load.
#include "project/project_file_writer.h"

#include "payload/archive_writer.h"

namespace {

std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class ProjectFileWriter {
public:
    ProjectFileWriter(const ProjectFileContent& content, std::vector<std::uint8_t>& bytes)
        : c_(content), o_(content.options), out_(bytes) {}

    void Write();

private:
    void Ints(int count) {
        for (int i = 0; i < count; ++i) out_.Int32(0);
    }
    void Blank() { out_.String(""); }
    std::string Bytes(const char* field) const {
        auto found = c_.embeddedBytes.find(field);
        return found == c_.embeddedBytes.end() ? std::string() : found->second;
    }
    // A file path, and the file's bytes when `condition` holds.
    void EmbeddedPath(const char* field, const std::string& path, bool condition) {
        out_.String(path);
        if (condition) out_.Block(AsBytes(Bytes(field)));
    }
    void Plugins();
    void SkinValues();
    void Item(const ProjectFileItem& item);
    void Support(const ProjectFileSupport& support);

    const ProjectFileContent& c_;
    const ProjectOptions& o_;
    ArchiveWriter out_;
};

void ProjectFileWriter::Plugins() {
    out_.Int32(static_cast<int>(c_.plugins.size()));
    for (const auto& plugin : c_.plugins) {
        out_.String(plugin.name);
        out_.Block(AsBytes(plugin.bytes));
    }
}

void ProjectFileWriter::SkinValues() {
    auto values = SkinValuesInStoredOrder(c_.skin);
    for (int i = 0; i < kSkinValueCount; ++i) {
        bool part2 = i >= kSkinPart1Count && i < kSkinPart1Count + kSkinPart2Count;
        if (part2 && c_.formatVersion < 2) continue;
        out_.Int32(values[i]);
    }
}

void ProjectFileWriter::Item(const ProjectFileItem& item) {
    out_.Int32(1);
    out_.String(item.name);
    out_.String(item.path);
    out_.Block(AsBytes(item.bytes));
    out_.Int32(item.isPicture);
    out_.Int32(item.width);
    out_.Int32(item.height);
    out_.Int32(item.advanceMode);
    out_.Real32(item.duration);
}

void ProjectFileWriter::Support(const ProjectFileSupport& support) {
    out_.Int32(1);
    out_.String(support.name);
    out_.String(support.path);
    out_.Block(AsBytes(support.bytes));
}

void ProjectFileWriter::Write() {
    out_.Int32(c_.formatVersion);           // 1
    out_.Int32(1);                          // 2
    Ints(2);                                // 3-4
    out_.String(c_.authoringFolder);        // 5
    out_.TimeStamp(c_.saveTime);            // 6
    out_.Int32(c_.earlierOutputOption);     // 7
    Ints(2);                                // 8-9
    out_.Int32(c_.plugins.empty() ? 0 : 1); // 10
    if (!c_.plugins.empty()) Plugins();
    out_.Int32(o_.playMusic);               // 11
    EmbeddedPath("musicFile", o_.musicFile, o_.playMusic != 0);
    for (const auto& text : c_.versionInfo) out_.String(text);  // 13-19
    out_.String(o_.windowTitle);            // 20
    out_.String(o_.applicationName);
    out_.String(o_.installerMessage);
    out_.String(o_.agreementText);
    out_.Int32(o_.launchAfterInstall);      // 24
    out_.Int32(o_.desktopShortcut);
    out_.Int32(o_.helpShortcut);
    out_.Int32(o_.helpIsFile);
    EmbeddedPath("helpFile", o_.helpFile, o_.helpIsFile != 0 && o_.helpShortcut != 0);
    out_.String(o_.helpLocation);
    out_.Int32(o_.leftMouseMode);           // 30
    out_.Int32(o_.rightMouseMode);
    out_.Int32(o_.blockKeyboard);
    out_.Int32(o_.exitOnEscape);
    out_.Int32(o_.exitOnAnyKey);
    out_.Int32(o_.exitOnHotKey);
    out_.Int32(o_.exitHotKey);
    Ints(4);                                // 37-40
    out_.Int32(o_.menuMovieControls);       // 41
    out_.Int32(o_.menuPlayNext);
    out_.Int32(o_.menuPlayPrevious);
    out_.Int32(o_.menuMaximize);
    out_.Int32(o_.menuMinimize);
    out_.Int32(o_.menuRestore);
    out_.Int32(o_.menuExit);
    out_.Int32(o_.menuAlwaysOnTop);
    Ints(1);                                // 49
    out_.Int32(o_.menuHelp);                // 50
    out_.Int32(o_.menuAbout);
    out_.String(o_.aboutTitle);             // 52
    out_.String(o_.aboutCopyright);
    out_.String(o_.aboutWebText);
    out_.String(o_.aboutWebAddress);
    out_.String(o_.aboutMailText);
    out_.String(o_.aboutMailAddress);
    out_.Int32(o_.showAboutPicture);        // 58
    EmbeddedPath("aboutPicture", o_.aboutPicture, o_.showAboutPicture != 0);
    out_.Int32(o_.shuffle);                 // 60
    out_.Int32(o_.endAction);
    out_.String(o_.endDocument);
    out_.String(o_.endSupportFileName);
    out_.String(o_.endProgram);
    out_.String(o_.endProgramArguments);
    out_.Int32(o_.saverIgnoreMouseMove);    // 66
    out_.Int32(o_.saverIgnoreMouseClick);
    Ints(5);                                // 68-72
    out_.TimeStamp(0);                      // 73
    Ints(2);                                // 74-75
    Blank();                                // 76
    Blank();                                // 77
    Ints(2);                                // 78-79
    Blank();                                // 80
    out_.Int32(o_.trayMode);                // 81
    Blank();                                // 82
    out_.Int32(o_.singleInstance);          // 83
    out_.Int32(o_.suspendScreenSaver);
    out_.Int32(o_.showSplash);              // 85
    out_.Int32(o_.splashSeconds);           // 86
    EmbeddedPath("splashFile", o_.splashFile, o_.showSplash != 0);
    out_.Int32(o_.overlayPosition);         // 88
    out_.Int32(o_.overlayAppearMode);
    out_.Real32(o_.overlayDelay);
    out_.Int32(o_.overlayHideMode);
    out_.Real32(o_.overlayDuration);
    out_.Int32(o_.showOverlayPicture);      // 93
    EmbeddedPath("overlayPicture", o_.overlayPicture, o_.showOverlayPicture != 0);
    out_.Int32(o_.showCaption);             // 95
    out_.String(o_.captionText);
    out_.String(o_.captionFont);
    out_.Int32(o_.captionSize);
    out_.Int32(o_.captionColor);
    out_.Int32(o_.captionBold);             // 100
    out_.Int32(o_.captionItalic);
    out_.Int32(o_.captionUnderline);
    out_.Int32(o_.captionAlignment);
    out_.Int32(o_.overlayHidden);
    out_.Int32(o_.sizeMode);                // 105
    out_.Int32(o_.sizePercent);
    out_.Int32(o_.fixedWidth);
    out_.Int32(o_.fixedHeight);
    out_.Int32(o_.resizable);
    out_.Int32(o_.keepAspectRatio);         // 110
    Ints(1);
    out_.Int32(o_.presetPosition);          // 112
    out_.Int32(o_.positionMode);
    out_.Int32(o_.customFromLeft);
    out_.Int32(o_.customFromTop);
    out_.Int32(o_.offsetLeft);              // 116
    out_.Int32(o_.offsetRight);
    out_.Int32(o_.offsetTop);
    out_.Int32(o_.offsetBottom);
    out_.Int32(o_.windowMode);              // 120
    out_.Int32(o_.frameStyle);
    EmbeddedPath("shapeImage", o_.shapeImage,
                 o_.windowMode == static_cast<int>(WindowMode::Shaped));  // 122
    out_.String(o_.skinName);               // 123
    if (o_.windowMode == static_cast<int>(WindowMode::Skinned))
        for (const auto& bitmap : c_.skinBitmaps) out_.Block(AsBytes(bitmap));
    SkinValues();                           // 124-164
    out_.Int32(o_.shapeColor);              // 165
    out_.Int32(o_.shapeTolerance);
    out_.Int32(o_.titleBar);
    out_.Int32(o_.maximizeBox);
    out_.Int32(o_.minimizeBox);
    out_.Int32(o_.closeBox);                // 170
    out_.Int32(o_.systemMenu);
    out_.Int32(c_.customIcon);              // 172
    out_.String(c_.iconPath);               // 173
    if (c_.customIcon != 0) out_.Block(AsBytes(c_.iconBytes));
    out_.Int32(o_.alwaysOnTop);             // 174
    out_.Int32(o_.backgroundMode);
    out_.Int32(o_.backgroundColor);
    out_.String(c_.outputNames[0]);         // 177
    out_.Int32(c_.outputOption);            // 178
    out_.Int32(o_.checkFlashPlayer);        // 179
    Ints(2);                                // 180-181
    out_.String(c_.outputNames[1]);         // 182
    Ints(1);                                // 183
    out_.Int32(o_.checkFlashScreenSaver);   // 184
    Ints(2);                                // 185-186
    out_.String(c_.outputNames[2]);         // 187
    Ints(4);                                // 188-191
    out_.Int32(static_cast<int>(c_.items.size()));  // 192
    for (const auto& item : c_.items) Item(item);
    out_.Int32(static_cast<int>(c_.supportFiles.size()));  // 194
    for (const auto& support : c_.supportFiles) Support(support);
}

}  // namespace

std::vector<std::uint8_t> WriteProjectFile(const ProjectFileContent& content) {
    std::vector<std::uint8_t> bytes;
    ProjectFileWriter(content, bytes).Write();
    return bytes;
}
