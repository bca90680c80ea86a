/*
 * Defines the project file's layout as one constexpr table of rows, which both the reader and the
 * writer walk in order, so a row's place in the table is its place in the file. Each row says what
 * is stored (an option, a value the player only passes over, a reserved run, or a special block
 * such as plug-ins, icon, skin bitmaps or playlist), which member holds it, its default and, for
 * embedded files, when the bytes follow. The ProjectOptions constructor takes its defaults from
 * the option rows. OptionRows and FindSettingRow give filtered views, and StoredIn decides from
 * the format version whether a row is present.
 */
#include "project/project_rows.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "project/project_file_content.h"

namespace {

using P = ProjectOptions;
using C = ProjectFileContent;

// Default for windowTitle, applicationName and aboutTitle.
constexpr const char* kUntitledTitle = "Zuzaz Uzidevove";
constexpr const char* kInstallerMessage =
    "Please specify the application folder and press OK to install this application";

// Designated initializers leave every other row member at the default its declaration gives. They
// must follow ProjectRow's member order, or the code does not compile.
constexpr ProjectRow Integral(const char* name, OptionKind kind, int P::*member, int value) {
    return {
        .name = name, .kind = RowKind::Option, .option = kind, .integer = member, .defaultInteger = value};
}
constexpr ProjectRow Int(const char* name, int P::*member, int value) {
    return Integral(name, OptionKind::Integer, member, value);
}
constexpr ProjectRow Flag(const char* name, int P::*member, int value) {
    return Integral(name, OptionKind::Flag, member, value);
}
constexpr ProjectRow Colour(const char* name, int P::*member, int value) {
    return Integral(name, OptionKind::Colour, member, value);
}
constexpr ProjectRow Real(const char* name, float P::*member, float value) {
    return {.name = name,
            .kind = RowKind::Option,
            .option = OptionKind::Real,
            .real = member,
            .defaultReal = value};
}
// A Text row given no value gets an empty default.
constexpr ProjectRow Text(const char* name, std::string P::*member, const char* value = "") {
    return {.name = name,
            .kind = RowKind::Option,
            .option = OptionKind::Text,
            .text = member,
            .defaultText = value};
}
// An embedded file: its path, and its bytes when `when` holds.
constexpr ProjectRow File(const char* name, std::string P::*member, RowCondition when, int cleared = 0) {
    // `cleared` is what the condition's flag becomes when the file cannot be extracted. shapeImage
    // passes Standard, so a Shaped window whose image is missing falls back to a standard one,
    // while rows guarded by a plain flag keep 0 and that flag simply turns off.
    return {.name = name,
            .kind = RowKind::Option,
            .option = OptionKind::File,
            .text = member,
            .when = when,
            .cleared = cleared};
}

constexpr RowCondition When(int P::*flag) { return {.flag = flag}; }
// Both flags must be non-zero: helpFile's bytes follow only when helpShortcut and helpIsFile are
// both set, so helpShortcut 1 with helpIsFile 0 stores the path alone.
constexpr RowCondition WhenBoth(int P::*flag, int P::*alsoFlag) {
    return {.flag = flag, .alsoFlag = alsoFlag};
}
// Compares windowMode with one value instead of testing it for non-zero; WhenWindow(Shaped) holds
// only when windowMode is 3.
constexpr RowCondition WhenWindow(WindowMode mode) {
    return {.flag = &P::windowMode, .value = static_cast<int>(mode)};
}

// The overloads pick the row kind from the member's type: int, string or 64-bit time.
constexpr ProjectRow Stored(const char* name, int C::*member) {
    return {.name = name, .kind = RowKind::StoredInteger, .storedInteger = member};
}
constexpr ProjectRow Stored(const char* name, std::string C::*member) {
    return {.name = name, .kind = RowKind::StoredText, .storedText = member};
}
constexpr ProjectRow Stored(const char* name, std::int64_t C::*member) {
    return {.name = name, .kind = RowKind::StoredTime, .storedTime = member};
}
// A run of values that the player does not interpret.
constexpr ProjectRow Reserved(RowKind kind, int count = 1, int written = 0) {
    // Reserved rows have no name and no member. For integer and time runs the writer emits
    // `written` count times through defaultInteger, and the reader discards the same number of
    // values.
    return {.kind = kind, .count = count, .defaultInteger = written};
}

// A row with rules of its own, which the reader and the writer know by its kind.
constexpr ProjectRow Special(RowKind kind, const char* name, RowCondition when = {}) {
    return {.name = name, .kind = kind, .when = when};
}
// `first` and `count` pick a slice of SkinValuesInStoredOrder. The three slices below cover part
// 1, part 2 and part 3 in turn, and `since` lets the middle slice be absent from older files.
constexpr ProjectRow SkinValues(int first, int count, int since) {
    return {
        .name = "skinLayout", .kind = RowKind::SkinValues, .since = since, .count = count, .first = first};
}

// Order is the file format: moving, adding or removing a row shifts every later value for both
// reader and writer. A row that a File or skin row tests must come earlier, because the reader
// evaluates the condition on options already read. That is why playMusic precedes musicFile and
// windowMode precedes shapeImage and skinBitmaps.
constexpr std::array kRows = {
    Special(RowKind::FormatVersion, "formatVersion"),
    Reserved(RowKind::StoredInteger, 1, 1),  // not interpreted; the authoring tool writes 1
    Reserved(RowKind::StoredInteger, 2),
    Stored("authoringFolder", &C::authoringFolder),
    Stored("saveTime", &C::saveTime),
    Stored("earlierOutputOption", &C::earlierOutputOption),
    Reserved(RowKind::StoredInteger, 2),
    Special(RowKind::Plugins, "plugins"),
    Flag("playMusic", &P::playMusic, 0),
    File("musicFile", &P::musicFile, When(&P::playMusic)),
    Stored("productName", &C::productName),
    Stored("fileDescription", &C::fileDescription),
    Stored("companyName", &C::companyName),
    Stored("legalCopyright", &C::legalCopyright),
    Stored("legalTrademarks", &C::legalTrademarks),
    Stored("comments", &C::comments),
    Stored("productVersion", &C::productVersion),
    Text("windowTitle", &P::windowTitle, kUntitledTitle),
    Text("applicationName", &P::applicationName, kUntitledTitle),
    Text("installerMessage", &P::installerMessage, kInstallerMessage),
    Text("agreementText", &P::agreementText),
    Flag("launchAfterInstall", &P::launchAfterInstall, 1),
    Flag("desktopShortcut", &P::desktopShortcut, 1),
    Flag("helpShortcut", &P::helpShortcut, 0),
    Flag("helpIsFile", &P::helpIsFile, 1),
    File("helpFile", &P::helpFile, WhenBoth(&P::helpShortcut, &P::helpIsFile)),
    Text("helpLocation", &P::helpLocation),
    Int("leftMouseMode", &P::leftMouseMode, static_cast<int>(MouseMode::Movie)),
    Int("rightMouseMode", &P::rightMouseMode, static_cast<int>(MouseMode::Movie)),
    Int("blockKeyboard", &P::blockKeyboard, 0),
    Flag("exitOnEscape", &P::exitOnEscape, 1),
    Flag("exitOnAnyKey", &P::exitOnAnyKey, 0),
    Flag("exitOnHotKey", &P::exitOnHotKey, 0),
    Int("exitHotKey", &P::exitHotKey, kHotKeyCtrl | 0x58),  // Ctrl+X
    Reserved(RowKind::StoredInteger, 4),
    Flag("menuMovieControls", &P::menuMovieControls, 1),
    Flag("menuPlayNext", &P::menuPlayNext, 1),
    Flag("menuPlayPrevious", &P::menuPlayPrevious, 1),
    Flag("menuMaximize", &P::menuMaximize, 1),
    Flag("menuMinimize", &P::menuMinimize, 1),
    Flag("menuRestore", &P::menuRestore, 1),
    Flag("menuExit", &P::menuExit, 1),
    Flag("menuAlwaysOnTop", &P::menuAlwaysOnTop, 1),
    Reserved(RowKind::StoredInteger),
    Flag("menuHelp", &P::menuHelp, 0),
    Flag("menuAbout", &P::menuAbout, 0),
    Text("aboutTitle", &P::aboutTitle, kUntitledTitle),
    Text("aboutCopyright", &P::aboutCopyright),
    Text("aboutWebText", &P::aboutWebText),
    Text("aboutWebAddress", &P::aboutWebAddress),
    Text("aboutMailText", &P::aboutMailText),
    Text("aboutMailAddress", &P::aboutMailAddress),
    Flag("showAboutPicture", &P::showAboutPicture, 0),
    File("aboutPicture", &P::aboutPicture, When(&P::showAboutPicture)),
    Int("shuffle", &P::shuffle, 0),
    Int("endAction", &P::endAction, static_cast<int>(EndAction::Restart)),
    Text("endDocument", &P::endDocument),
    Text("endSupportFileName", &P::endSupportFileName),
    Text("endProgram", &P::endProgram),
    Text("endProgramArguments", &P::endProgramArguments),
    Flag("saverIgnoreMouseMove", &P::saverIgnoreMouseMove, 0),
    Flag("saverIgnoreMouseClick", &P::saverIgnoreMouseClick, 0),
    Reserved(RowKind::StoredInteger, 5),
    Reserved(RowKind::StoredTime),
    Reserved(RowKind::StoredInteger, 2),
    Reserved(RowKind::StoredText, 2),
    Reserved(RowKind::StoredInteger, 2),
    Reserved(RowKind::StoredText),
    Int("trayMode", &P::trayMode, 0),
    Reserved(RowKind::StoredText),
    Flag("singleInstance", &P::singleInstance, 0),
    Flag("suspendScreenSaver", &P::suspendScreenSaver, 0),
    Flag("showSplash", &P::showSplash, 0),
    Int("splashSeconds", &P::splashSeconds, 3),  // before the file it belongs to
    File("splashFile", &P::splashFile, When(&P::showSplash)),
    Int("overlayPosition", &P::overlayPosition, 0),
    Int("overlayAppearMode", &P::overlayAppearMode, 0),
    Real("overlayDelay", &P::overlayDelay, 0.0f),
    Int("overlayHideMode", &P::overlayHideMode, 0),
    Real("overlayDuration", &P::overlayDuration, 5.0f),
    Flag("showOverlayPicture", &P::showOverlayPicture, 0),
    File("overlayPicture", &P::overlayPicture, When(&P::showOverlayPicture)),
    Flag("showCaption", &P::showCaption, 0),
    Text("captionText", &P::captionText),
    Text("captionFont", &P::captionFont, "Arial"),
    Int("captionSize", &P::captionSize, 12),
    Colour("captionColor", &P::captionColor, 0),
    Flag("captionBold", &P::captionBold, 0),
    Flag("captionItalic", &P::captionItalic, 0),
    Flag("captionUnderline", &P::captionUnderline, 0),
    Int("captionAlignment", &P::captionAlignment, 0),
    Flag("overlayHidden", &P::overlayHidden, 0),
    Int("sizeMode", &P::sizeMode, static_cast<int>(SizeMode::FirstMovie)),
    Int("sizePercent", &P::sizePercent, 80),
    Int("fixedWidth", &P::fixedWidth, 640),
    Int("fixedHeight", &P::fixedHeight, 480),
    Flag("resizable", &P::resizable, 1),
    Flag("keepAspectRatio", &P::keepAspectRatio, 1),
    Reserved(RowKind::StoredInteger),
    Flag("presetPosition", &P::presetPosition, 1),
    Int("positionMode", &P::positionMode, 4),  // the centre of the work area
    Flag("customFromLeft", &P::customFromLeft, 1),
    Flag("customFromTop", &P::customFromTop, 1),
    Int("offsetLeft", &P::offsetLeft, 0),
    Int("offsetRight", &P::offsetRight, 0),
    Int("offsetTop", &P::offsetTop, 0),
    Int("offsetBottom", &P::offsetBottom, 0),
    Int("windowMode", &P::windowMode, static_cast<int>(WindowMode::Standard)),
    Int("frameStyle", &P::frameStyle, static_cast<int>(FrameStyle::Ellipse)),
    File("shapeImage", &P::shapeImage, WhenWindow(WindowMode::Shaped),
         static_cast<int>(WindowMode::Standard)),
    Text("skinName", &P::skinName, "XP"),
    Special(RowKind::SkinBitmaps, "skinBitmaps", WhenWindow(WindowMode::Skinned)),
    SkinValues(0, kSkinPart1Count, kFirstProjectFormatVersion),
    SkinValues(kSkinPart1Count, kSkinPart2Count, 2),  // Text and TextColor came with version 2
    SkinValues(kSkinPart1Count + kSkinPart2Count, kSkinPart3Count, kFirstProjectFormatVersion),
    Colour("shapeColor", &P::shapeColor, 0),
    Int("shapeTolerance", &P::shapeTolerance, 20),
    Flag("titleBar", &P::titleBar, 1),
    Flag("maximizeBox", &P::maximizeBox, 1),
    Flag("minimizeBox", &P::minimizeBox, 1),
    Flag("closeBox", &P::closeBox, 1),
    Flag("systemMenu", &P::systemMenu, 1),
    Special(RowKind::Icon, "icon"),
    Flag("alwaysOnTop", &P::alwaysOnTop, 0),
    Int("backgroundMode", &P::backgroundMode, static_cast<int>(BackgroundMode::Movie)),
    Colour("backgroundColor", &P::backgroundColor, 0xFFFFFF),
    Stored("outputName1", &C::outputName1),
    Stored("outputOption", &C::outputOption),
    Flag("checkFlashPlayer", &P::checkFlashPlayer, 1),
    Reserved(RowKind::StoredInteger, 2),
    Stored("outputName2", &C::outputName2),
    Reserved(RowKind::StoredInteger),
    Flag("checkFlashScreenSaver", &P::checkFlashScreenSaver, 1),
    Reserved(RowKind::StoredInteger, 2),
    Stored("outputName3", &C::outputName3),
    Reserved(RowKind::StoredInteger, 4),
    Special(RowKind::MovieItems, "playlist"),
    Special(RowKind::SupportFiles, "supportFiles"),
};

}  // namespace

// With `value` set, the flag must equal it; without it, any non-zero value counts. alsoFlag, when
// given, must be non-zero too. windowMode 4 tested against Shaped (3) fails, while playMusic 2
// under When passes.
bool RowCondition::Holds(const ProjectOptions& options) const {
    const int stored = options.*flag;
    const bool flagHolds = value ? stored == *value : stored != 0;
    return flagHolds && (!alsoFlag || options.*alsoFlag != 0);
}

// The span views the constexpr array, so it is valid for the whole run.
std::span<const ProjectRow> ProjectRows() { return kRows; }

std::span<const ProjectRow> OptionRows() {
    // Built once on first call from the Option rows alone, in table order. The language makes this
    // local static's initialization happen once, even with concurrent callers.
    static const std::vector<ProjectRow> options = [] {
        std::vector<ProjectRow> rows;
        std::copy_if(kRows.begin(), kRows.end(), std::back_inserter(rows),
                     [](const ProjectRow& row) { return row.kind == RowKind::Option; });
        return rows;
    }();
    return options;
}

// Only Option rows and the Icon row answer to a name. The kind test runs first, so rows without a
// name, such as the Reserved ones, are never compared. Returns nullptr when nothing matches.
const ProjectRow* FindSettingRow(const std::string& name) {
    for (const ProjectRow& row : kRows)
        if ((row.kind == RowKind::Option || row.kind == RowKind::Icon) && name == row.name) return &row;
    return nullptr;
}

bool StoredIn(const ProjectRow& row, int formatVersion) {
    // formatVersion is still 0 while the reader has not yet reached the formatVersion row, so the
    // max lifts it to kFirstProjectFormatVersion for that comparison. At version 3 the row with
    // since 2 is present, since max(3, first) is at least 3.
    return std::max(formatVersion, kFirstProjectFormatVersion) >= row.since;
}

// A new set of options holds the defaults of the table.
ProjectOptions::ProjectOptions() {
    // Walks only Option rows, because Stored, Reserved and Special rows have no ProjectOptions
    // member to fill.
    for (const ProjectRow& row : OptionRows()) {
        switch (row.option) {
        case OptionKind::Integer:
        case OptionKind::Flag:
        // Integer, Flag and Colour share the int pointer and defaultInteger; sizePercent, for
        // example, starts at 80.
        case OptionKind::Colour: this->*row.integer = row.defaultInteger; break;
        case OptionKind::Real: this->*row.real = row.defaultReal; break;
        case OptionKind::Text:
        case OptionKind::File: this->*row.text = row.defaultText; break;
        }
    }
}
