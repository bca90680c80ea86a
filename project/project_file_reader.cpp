// CProjectSettings::Load: the project file, row by row, with the files it embeds.
#include <array>

#include "payload/archive_reader.h"
#include "project/embedded_file.h"
#include "project/project_settings.h"
#include "util/file_tests.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

// Skin bitmaps that lie beside the main one, named after it, in stored order.
constexpr std::array<const char*, 4> kSkinSiblingSuffixes = {"_Alpha.bmp", "_Min.bmp", "_Max.bmp",
                                                             "_Exit.bmp"};

void SkipInts(ArchiveReader& in, int count) {
    for (int i = 0; i < count; ++i) in.Int32();
}

// A file path followed, when `condition` holds, by the file's bytes. When the
// condition held and no copy exists afterwards, `flag` is cleared.
void ReadEmbeddedPath(ArchiveReader& in, std::string& field, bool condition, int& flag,
                      int clearedValue = 0) {
    field = in.String();
    if (!condition || !in) return;
    field = ExtractEmbeddedFile(in, field);
    if (field.empty() || !FileExists(field)) flag = clearedValue;
}

// Rule P: a count, then that many (name, library bytes) pairs for the plug-in folder.
void ReadPlugins(ArchiveReader& in) {
    int count = in.Int32();
    for (int i = 0; i < count && in; ++i) {
        std::string name = in.String();
        ExtractBlockAs(in, PluginFolder(), name);
    }
}

// Rule S: the main skin bitmap, named after the skin and made unique, then the four
// bitmaps beside it.
void ReadSkinBitmaps(ArchiveReader& in, std::string& skinName) {
    // Only the skin's file-name part names the bitmap, so a skin name cannot point
    // outside the Workspace folder.
    std::string main = ExtractEmbeddedFile(in, FileNameOf(skinName) + ".bmp");
    skinName = main;
    std::string base = FileNameOf(WithoutExtension(main));
    for (const char* suffix : kSkinSiblingSuffixes)
        ExtractBlockAs(in, WorkspaceFolder(), base + suffix);
}

void ReadSkinValues(ArchiveReader& in, SkinDescription& skin, int formatVersion) {
    auto values = SkinValuesInStoredOrder(skin);
    int index = 0;
    for (; index < kSkinPart1Count; ++index) *values[index] = in.Int32();
    if (formatVersion >= 2)
        for (; index < kSkinPart1Count + kSkinPart2Count; ++index) *values[index] = in.Int32();
    else
        index += kSkinPart2Count;
    for (; index < kSkinValueCount; ++index) *values[index] = in.Int32();
}

}  // namespace

bool CProjectSettings::Load(const std::string& path) {
    Reset();
    ArchiveReader in(path);
    if (!in) return false;
    if (!ReadProjectStream(in)) return false;
    projectPath_ = path;
    return true;
}

bool CProjectSettings::ReadProjectStream(ArchiveReader& in) {
    ProjectOptions& o = options_;

    const int formatVersion = in.Int32();   // 1
    SkipInts(in, 3);                        // 2-4
    in.String();                            // 5: authoring folder
    in.TimeStamp();                         // 6: save time
    SkipInts(in, 3);                        // 7: output option; 8-9
    if (in.Int32() != 0) ReadPlugins(in);   // 10
    o.playMusic = in.Int32();               // 11
    ReadEmbeddedPath(in, o.musicFile, o.playMusic != 0, o.playMusic);  // 12
    for (int row = 13; row <= 19; ++row) in.String();  // version information
    o.windowTitle = in.String();            // 20
    o.applicationName = in.String();
    o.installerMessage = in.String();
    o.agreementText = in.String();
    o.launchAfterInstall = in.Int32();      // 24
    o.desktopShortcut = in.Int32();
    o.helpShortcut = in.Int32();
    o.helpIsFile = in.Int32();
    ReadEmbeddedPath(in, o.helpFile, o.helpIsFile != 0 && o.helpShortcut != 0,
                     o.helpShortcut);       // 28
    o.helpLocation = in.String();
    o.leftMouseMode = in.Int32();           // 30
    o.rightMouseMode = in.Int32();
    o.blockKeyboard = in.Int32();
    o.exitOnEscape = in.Int32();
    o.exitOnAnyKey = in.Int32();
    o.exitOnHotKey = in.Int32();
    o.exitHotKey = in.Int32();
    SkipInts(in, 4);                        // 37-40
    o.menuMovieControls = in.Int32();       // 41
    o.menuPlayNext = in.Int32();
    o.menuPlayPrevious = in.Int32();
    o.menuMaximize = in.Int32();
    o.menuMinimize = in.Int32();
    o.menuRestore = in.Int32();
    o.menuExit = in.Int32();
    o.menuAlwaysOnTop = in.Int32();
    SkipInts(in, 1);                        // 49
    o.menuHelp = in.Int32();                // 50
    o.menuAbout = in.Int32();
    o.aboutTitle = in.String();             // 52
    o.aboutCopyright = in.String();
    o.aboutWebText = in.String();
    o.aboutWebAddress = in.String();
    o.aboutMailText = in.String();
    o.aboutMailAddress = in.String();
    o.showAboutPicture = in.Int32();        // 58
    ReadEmbeddedPath(in, o.aboutPicture, o.showAboutPicture != 0, o.showAboutPicture);
    o.shuffle = in.Int32();                 // 60
    o.endAction = in.Int32();
    o.endDocument = in.String();
    o.endSupportFileName = in.String();
    o.endProgram = in.String();
    o.endProgramArguments = in.String();
    o.saverIgnoreMouseMove = in.Int32();    // 66
    o.saverIgnoreMouseClick = in.Int32();
    SkipInts(in, 5);                        // 68-72
    in.TimeStamp();                         // 73
    SkipInts(in, 2);                        // 74-75
    in.String();                            // 76
    in.String();                            // 77
    SkipInts(in, 2);                        // 78-79
    in.String();                            // 80
    o.trayMode = in.Int32();                // 81
    in.String();                            // 82
    o.singleInstance = in.Int32();          // 83
    o.suspendScreenSaver = in.Int32();
    o.showSplash = in.Int32();              // 85
    o.splashSeconds = in.Int32();           // 86: before the file it belongs to
    ReadEmbeddedPath(in, o.splashFile, o.showSplash != 0, o.showSplash);
    o.overlayPosition = in.Int32();         // 88
    o.overlayAppearMode = in.Int32();
    o.overlayDelay = in.Real32();
    o.overlayHideMode = in.Int32();
    o.overlayDuration = in.Real32();
    o.showOverlayPicture = in.Int32();      // 93
    ReadEmbeddedPath(in, o.overlayPicture, o.showOverlayPicture != 0, o.showOverlayPicture);
    o.showCaption = in.Int32();             // 95
    o.captionText = in.String();
    o.captionFont = in.String();
    o.captionSize = in.Int32();
    o.captionColor = in.Int32();
    o.captionBold = in.Int32();             // 100
    o.captionItalic = in.Int32();
    o.captionUnderline = in.Int32();
    o.captionAlignment = in.Int32();
    o.overlayHidden = in.Int32();
    o.sizeMode = in.Int32();                // 105
    o.sizePercent = in.Int32();
    o.fixedWidth = in.Int32();
    o.fixedHeight = in.Int32();
    o.resizable = in.Int32();
    o.keepAspectRatio = in.Int32();         // 110
    SkipInts(in, 1);
    o.presetPosition = in.Int32();          // 112
    o.positionMode = in.Int32();
    o.customFromLeft = in.Int32();
    o.customFromTop = in.Int32();
    o.offsetLeft = in.Int32();              // 116
    o.offsetRight = in.Int32();
    o.offsetTop = in.Int32();
    o.offsetBottom = in.Int32();
    o.windowMode = in.Int32();              // 120
    o.frameStyle = in.Int32();
    ReadEmbeddedPath(in, o.shapeImage, o.windowMode == static_cast<int>(WindowMode::Shaped),
                     o.windowMode, static_cast<int>(WindowMode::Standard));  // 122
    o.skinName = in.String();               // 123
    if (o.windowMode == static_cast<int>(WindowMode::Skinned) && in) ReadSkinBitmaps(in, o.skinName);
    ReadSkinValues(in, skin_, formatVersion);  // 124-164
    o.shapeColor = in.Int32();              // 165
    o.shapeTolerance = in.Int32();
    o.titleBar = in.Int32();
    o.maximizeBox = in.Int32();
    o.minimizeBox = in.Int32();
    o.closeBox = in.Int32();                // 170
    o.systemMenu = in.Int32();
    int customIcon = in.Int32();            // 172
    std::string iconFile;
    ReadEmbeddedPath(in, iconFile, customIcon != 0, customIcon);  // 173: extracted, not kept
    o.alwaysOnTop = in.Int32();             // 174
    o.backgroundMode = in.Int32();
    o.backgroundColor = in.Int32();
    in.String();                            // 177: output name 1
    in.Int32();                             // 178: output option (replaces row 7)
    o.checkFlashPlayer = in.Int32();        // 179
    SkipInts(in, 2);                        // 180-181
    in.String();                            // 182: output name 2
    SkipInts(in, 1);                        // 183
    o.checkFlashScreenSaver = in.Int32();   // 184
    SkipInts(in, 2);                        // 185-186
    in.String();                            // 187: output name 3
    SkipInts(in, 4);                        // 188-191
    if (!in) return false;

    const int itemCount = in.Int32();       // 192
    for (int i = 0; i < itemCount && in; ++i) {
        movieItems_.push_back(std::make_unique<CMovieItem>(this));
        if (!movieItems_.back()->ReadRecord(in)) return false;
    }
    const int supportCount = in.Int32();    // 194
    for (int i = 0; i < supportCount && in; ++i) {
        supportFiles_.push_back(std::make_unique<CSupportFile>(this));
        if (!supportFiles_.back()->ReadRecord(in)) return false;
    }
    return static_cast<bool>(in);
}
