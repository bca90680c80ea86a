/*
 * Gives every ProjectOptions member a name and a kind in one static table, so that callers can
 * list all options or look one up by name. The entries follow the struct's groups, not the project
 * file's order, so reordering them changes no file layout. Each helper fills exactly one member
 * pointer, the one matching the kind, and leaves the other two null. File differs from Text only
 * in its last value, which is true. OptionFields hands out the whole table and FindOptionField
 * searches it.
 */
#include "project/project_options.h"

#include <array>

namespace {

using P = ProjectOptions;

// The int member pointer serves Integer, Flag and Colour alike; only the kind tells them apart.
constexpr OptionField Int(const char* name, int P::*member) {
    return {name, OptionKind::Integer, member, nullptr, nullptr, false};
}
constexpr OptionField Flag(const char* name, int P::*member) {
    return {name, OptionKind::Flag, member, nullptr, nullptr, false};
}
constexpr OptionField Colour(const char* name, int P::*member) {
    return {name, OptionKind::Colour, member, nullptr, nullptr, false};
}
// Real options are floats, so only the second pointer is set.
constexpr OptionField Real(const char* name, float P::*member) {
    return {name, OptionKind::Real, nullptr, member, nullptr, false};
}
// Plain text with no file behind it, such as windowTitle or captionFont.
constexpr OptionField Text(const char* name, std::string P::*member) {
    return {name, OptionKind::Text, nullptr, nullptr, member, false};
}
// Used for paths such as musicFile and splashFile, which the project file stores together with the
// file's bytes.
constexpr OptionField File(const char* name, std::string P::*member) {
    return {name, OptionKind::Text, nullptr, nullptr, member, true};
}

// Each entry pairs a name with a member pointer. Adding a member to ProjectOptions without adding
// it here leaves it out of OptionFields and FindOptionField.
const std::array kFields = {
    Text("skinName", &P::skinName),
    Text("windowTitle", &P::windowTitle),
    Int("windowMode", &P::windowMode),
    Int("frameStyle", &P::frameStyle),
    File("shapeImage", &P::shapeImage),
    Colour("shapeColor", &P::shapeColor),
    Int("shapeTolerance", &P::shapeTolerance),
    Flag("titleBar", &P::titleBar),
    Flag("systemMenu", &P::systemMenu),
    Flag("minimizeBox", &P::minimizeBox),
    Flag("maximizeBox", &P::maximizeBox),
    Flag("closeBox", &P::closeBox),
    Flag("resizable", &P::resizable),
    Flag("keepAspectRatio", &P::keepAspectRatio),
    Flag("alwaysOnTop", &P::alwaysOnTop),
    Int("backgroundMode", &P::backgroundMode),
    Colour("backgroundColor", &P::backgroundColor),
    Int("sizeMode", &P::sizeMode),
    Int("sizePercent", &P::sizePercent),
    Int("fixedWidth", &P::fixedWidth),
    Int("fixedHeight", &P::fixedHeight),
    Flag("presetPosition", &P::presetPosition),
    Int("positionMode", &P::positionMode),
    Flag("customFromLeft", &P::customFromLeft),
    Flag("customFromTop", &P::customFromTop),
    Int("offsetLeft", &P::offsetLeft),
    Int("offsetRight", &P::offsetRight),
    Int("offsetTop", &P::offsetTop),
    Int("offsetBottom", &P::offsetBottom),
    Int("shuffle", &P::shuffle),
    Int("endAction", &P::endAction),
    Text("endDocument", &P::endDocument),
    Text("endSupportFileName", &P::endSupportFileName),
    Text("endProgram", &P::endProgram),
    Text("endProgramArguments", &P::endProgramArguments),
    Flag("playMusic", &P::playMusic),
    File("musicFile", &P::musicFile),
    Int("leftMouseMode", &P::leftMouseMode),
    Int("rightMouseMode", &P::rightMouseMode),
    Int("blockKeyboard", &P::blockKeyboard),
    Flag("exitOnEscape", &P::exitOnEscape),
    Flag("exitOnAnyKey", &P::exitOnAnyKey),
    Flag("exitOnHotKey", &P::exitOnHotKey),
    Int("exitHotKey", &P::exitHotKey),
    Flag("menuMovieControls", &P::menuMovieControls),
    Flag("menuPlayNext", &P::menuPlayNext),
    Flag("menuPlayPrevious", &P::menuPlayPrevious),
    Flag("menuMaximize", &P::menuMaximize),
    Flag("menuMinimize", &P::menuMinimize),
    Flag("menuRestore", &P::menuRestore),
    Flag("menuExit", &P::menuExit),
    Flag("menuAlwaysOnTop", &P::menuAlwaysOnTop),
    Flag("menuHelp", &P::menuHelp),
    Flag("menuAbout", &P::menuAbout),
    Text("aboutTitle", &P::aboutTitle),
    Text("aboutCopyright", &P::aboutCopyright),
    Text("aboutWebText", &P::aboutWebText),
    Text("aboutWebAddress", &P::aboutWebAddress),
    Text("aboutMailText", &P::aboutMailText),
    Text("aboutMailAddress", &P::aboutMailAddress),
    Flag("showAboutPicture", &P::showAboutPicture),
    File("aboutPicture", &P::aboutPicture),
    Flag("showSplash", &P::showSplash),
    File("splashFile", &P::splashFile),
    Int("splashSeconds", &P::splashSeconds),
    Flag("showOverlayPicture", &P::showOverlayPicture),
    File("overlayPicture", &P::overlayPicture),
    Flag("showCaption", &P::showCaption),
    Text("captionText", &P::captionText),
    Text("captionFont", &P::captionFont),
    Int("captionSize", &P::captionSize),
    Colour("captionColor", &P::captionColor),
    Flag("captionBold", &P::captionBold),
    Flag("captionItalic", &P::captionItalic),
    Flag("captionUnderline", &P::captionUnderline),
    Int("captionAlignment", &P::captionAlignment),
    Int("overlayPosition", &P::overlayPosition),
    Int("overlayAppearMode", &P::overlayAppearMode),
    Real("overlayDelay", &P::overlayDelay),
    Int("overlayHideMode", &P::overlayHideMode),
    Real("overlayDuration", &P::overlayDuration),
    Flag("overlayHidden", &P::overlayHidden),
    Int("trayMode", &P::trayMode),
    Flag("singleInstance", &P::singleInstance),
    Flag("suspendScreenSaver", &P::suspendScreenSaver),
    Flag("saverIgnoreMouseMove", &P::saverIgnoreMouseMove),
    Flag("saverIgnoreMouseClick", &P::saverIgnoreMouseClick),
    Flag("checkFlashPlayer", &P::checkFlashPlayer),
    Flag("checkFlashScreenSaver", &P::checkFlashScreenSaver),
    Text("applicationName", &P::applicationName),
    Text("installerMessage", &P::installerMessage),
    Text("agreementText", &P::agreementText),
    Flag("launchAfterInstall", &P::launchAfterInstall),
    Flag("desktopShortcut", &P::desktopShortcut),
    Flag("helpShortcut", &P::helpShortcut),
    Flag("helpIsFile", &P::helpIsFile),
    File("helpFile", &P::helpFile),
    Text("helpLocation", &P::helpLocation),
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const OptionField> OptionFields() { return kFields; }

// A linear, case-sensitive match of whole names. The first match is returned, and nullptr for a
// name no entry has, so callers must check the result before use.
const OptionField* FindOptionField(const std::string& name) {
    for (const auto& field : kFields)
        if (name == field.name) return &field;
    return nullptr;
}
