#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "project/movie_item.h"
#include "project/project_options.h"
#include "project/skin_description.h"
#include "project/support_file.h"

class ArchiveReader;

// The one project of this process: every option the authoring tool set, the
// playlist, the support files and the skin layout. Start-up creates it and loads the
// project file into it; everything else only reads it.
class CProjectSettings {
public:
    // Starts in the default state (see Reset).
    CProjectSettings();
    // Resets once more, which empties the Workspace folder and deletes all items.
    virtual ~CProjectSettings();
    CProjectSettings(const CProjectSettings&) = delete;
    CProjectSettings& operator=(const CProjectSettings&) = delete;

    // Seeds the pseudo-random generator, empties the Workspace folder, deletes every
    // item and support file and restores every default; the skin layout takes its
    // defaults and then the skin text named after the skin.
    void Reset();

    // Resets, then reads the project file at `path`, writing every embedded file into
    // the Workspace folder. A file that cannot be opened leaves the defaults; a file
    // that ends early is a failed load (what was read so far stays). On success
    // `projectPath` becomes `path`.
    bool Load(const std::string& path);

    std::string projectPath() const { return projectPath_; }
    // All options at once, as read by the accessors below.
    const ProjectOptions& Options() const { return options_; }
    const SkinDescription& SkinLayout() const { return skin_; }

    std::string skinName() const { return options_.skinName; }
    std::string windowTitle() const { return options_.windowTitle; }
    int windowMode() const { return options_.windowMode; }
    int frameStyle() const { return options_.frameStyle; }
    std::string shapeImage() const { return options_.shapeImage; }
    std::uint32_t shapeColor() const { return static_cast<std::uint32_t>(options_.shapeColor); }
    int shapeTolerance() const { return options_.shapeTolerance; }
    bool titleBar() const { return options_.titleBar != 0; }
    bool systemMenu() const { return options_.systemMenu != 0; }
    bool minimizeBox() const { return options_.minimizeBox != 0; }
    bool maximizeBox() const { return options_.maximizeBox != 0; }
    bool closeBox() const { return options_.closeBox != 0; }
    bool resizable() const { return options_.resizable != 0; }
    bool keepAspectRatio() const { return options_.keepAspectRatio != 0; }
    bool alwaysOnTop() const { return options_.alwaysOnTop != 0; }
    int backgroundMode() const { return options_.backgroundMode; }
    std::uint32_t backgroundColor() const { return static_cast<std::uint32_t>(options_.backgroundColor); }
    int sizeMode() const { return options_.sizeMode; }
    int sizePercent() const { return options_.sizePercent; }
    int fixedWidth() const { return options_.fixedWidth; }
    int fixedHeight() const { return options_.fixedHeight; }
    bool presetPosition() const { return options_.presetPosition != 0; }
    int positionMode() const { return options_.positionMode; }
    bool customFromLeft() const { return options_.customFromLeft != 0; }
    bool customFromTop() const { return options_.customFromTop != 0; }
    int offsetLeft() const { return options_.offsetLeft; }
    int offsetRight() const { return options_.offsetRight; }
    int offsetTop() const { return options_.offsetTop; }
    int offsetBottom() const { return options_.offsetBottom; }
    int shuffle() const { return options_.shuffle; }
    int endAction() const { return options_.endAction; }
    std::string endDocument() const { return options_.endDocument; }
    std::string endSupportFileName() const { return options_.endSupportFileName; }
    std::string endProgram() const { return options_.endProgram; }
    std::string endProgramArguments() const { return options_.endProgramArguments; }
    bool playMusic() const { return options_.playMusic != 0; }
    std::string musicFile() const { return options_.musicFile; }
    int leftMouseMode() const { return options_.leftMouseMode; }
    int rightMouseMode() const { return options_.rightMouseMode; }
    int blockKeyboard() const { return options_.blockKeyboard; }
    bool exitOnEscape() const { return options_.exitOnEscape != 0; }
    bool exitOnAnyKey() const { return options_.exitOnAnyKey != 0; }
    bool exitOnHotKey() const { return options_.exitOnHotKey != 0; }
    int exitHotKey() const { return options_.exitHotKey; }
    bool menuMovieControls() const { return options_.menuMovieControls != 0; }
    bool menuPlayNext() const { return options_.menuPlayNext != 0; }
    bool menuPlayPrevious() const { return options_.menuPlayPrevious != 0; }
    bool menuMaximize() const { return options_.menuMaximize != 0; }
    bool menuMinimize() const { return options_.menuMinimize != 0; }
    bool menuRestore() const { return options_.menuRestore != 0; }
    bool menuExit() const { return options_.menuExit != 0; }
    bool menuAlwaysOnTop() const { return options_.menuAlwaysOnTop != 0; }
    bool menuHelp() const { return options_.menuHelp != 0; }
    bool menuAbout() const { return options_.menuAbout != 0; }
    std::string aboutTitle() const { return options_.aboutTitle; }
    std::string aboutCopyright() const { return options_.aboutCopyright; }
    std::string aboutWebText() const { return options_.aboutWebText; }
    std::string aboutWebAddress() const { return options_.aboutWebAddress; }
    std::string aboutMailText() const { return options_.aboutMailText; }
    std::string aboutMailAddress() const { return options_.aboutMailAddress; }
    bool showAboutPicture() const { return options_.showAboutPicture != 0; }
    std::string aboutPicture() const { return options_.aboutPicture; }
    bool showSplash() const { return options_.showSplash != 0; }
    std::string splashFile() const { return options_.splashFile; }
    int splashSeconds() const { return options_.splashSeconds; }
    bool showOverlayPicture() const { return options_.showOverlayPicture != 0; }
    std::string overlayPicture() const { return options_.overlayPicture; }
    bool showCaption() const { return options_.showCaption != 0; }
    std::string captionText() const { return options_.captionText; }
    std::string captionFont() const { return options_.captionFont; }
    int captionSize() const { return options_.captionSize; }
    std::uint32_t captionColor() const { return static_cast<std::uint32_t>(options_.captionColor); }
    bool captionBold() const { return options_.captionBold != 0; }
    bool captionItalic() const { return options_.captionItalic != 0; }
    bool captionUnderline() const { return options_.captionUnderline != 0; }
    int captionAlignment() const { return options_.captionAlignment; }
    int overlayPosition() const { return options_.overlayPosition; }
    int overlayAppearMode() const { return options_.overlayAppearMode; }
    float overlayDelay() const { return options_.overlayDelay; }
    int overlayHideMode() const { return options_.overlayHideMode; }
    float overlayDuration() const { return options_.overlayDuration; }
    bool overlayHidden() const { return options_.overlayHidden != 0; }
    int trayMode() const { return options_.trayMode; }
    bool singleInstance() const { return options_.singleInstance != 0; }
    bool suspendScreenSaver() const { return options_.suspendScreenSaver != 0; }
    bool saverIgnoreMouseMove() const { return options_.saverIgnoreMouseMove != 0; }
    bool saverIgnoreMouseClick() const { return options_.saverIgnoreMouseClick != 0; }
    bool checkFlashPlayer() const { return options_.checkFlashPlayer != 0; }
    bool checkFlashScreenSaver() const { return options_.checkFlashScreenSaver != 0; }
    std::string applicationName() const { return options_.applicationName; }
    std::string installerMessage() const { return options_.installerMessage; }
    std::string agreementText() const { return options_.agreementText; }
    bool launchAfterInstall() const { return options_.launchAfterInstall != 0; }
    bool desktopShortcut() const { return options_.desktopShortcut != 0; }
    bool helpShortcut() const { return options_.helpShortcut != 0; }
    bool helpIsFile() const { return options_.helpIsFile != 0; }
    std::string helpFile() const { return options_.helpFile; }
    std::string helpLocation() const { return options_.helpLocation; }

    // The playlist, in file order. The First/Next walk shares one cursor kept in
    // this object: Next after the last item returns null and stays on the list's
    // end, and one more Next starts again at the first item.
    int MovieItemCount() const { return static_cast<int>(movieItems_.size()); }
    CMovieItem* MovieItemAt(int index) const;
    CMovieItem* FirstMovieItem();
    CMovieItem* NextMovieItem();

    // The support files, walked like the playlist with a cursor of their own.
    int SupportFileCount() const { return static_cast<int>(supportFiles_.size()); }
    CSupportFile* SupportFileAt(int index) const;
    CSupportFile* FirstSupportFile();
    CSupportFile* NextSupportFile();

private:
    bool ReadProjectStream(ArchiveReader& in);

    std::string projectPath_;
    ProjectOptions options_;
    SkinDescription skin_;
    std::vector<std::unique_ptr<CMovieItem>> movieItems_;
    std::vector<std::unique_ptr<CSupportFile>> supportFiles_;
    std::size_t movieCursor_ = 0;    // == size(): on the end marker
    std::size_t supportCursor_ = 0;
};

// The settings object of the process, published by start-up and withdrawn (null)
// at exit; null before that.
CProjectSettings* Settings();
void SetSettings(CProjectSettings* settings);
