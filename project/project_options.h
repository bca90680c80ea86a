#pragma once
#include <string>

// Window look of the player (`windowMode`).
enum class WindowMode : int { Standard = 0, DrawnFrame = 1, Transparent = 2, Shaped = 3, Skinned = 4 };
// Outline of a `DrawnFrame` window (`frameStyle`).
enum class FrameStyle : int { Diamond = 0, Ellipse = 1, Triangle = 2, Hexagon = 3 };
// How the window size is chosen (`sizeMode`).
enum class SizeMode : int {
    FirstMovie = 0,
    LargestMovie = 1,
    FullScreen = 2,
    PercentOfWorkArea = 3,
    Fixed = 4
};
// What happens after the last playlist item (`endAction`).
enum class EndAction : int {
    Restart = 0,
    Stop = 1,
    OpenDocument = 2,
    RunSupportFile = 3,
    RunProgram = 4,
    Quit = 5
};
// Background behind the movie (`backgroundMode`).
enum class BackgroundMode : int { Movie = 0, Color = 1, Skin = 2 };
// Where a mouse button on the movie goes (`leftMouseMode`, `rightMouseMode`).
enum class MouseMode : int { Movie = 0, Player = 1, Ignored = 2 };

// Modifier bits of an exit hot key code; the low byte is the virtual-key code.
inline constexpr int kHotKeyCtrl = 0x100;
inline constexpr int kHotKeyAlt = 0x200;
inline constexpr int kHotKeyShift = 0x400;

// Every option of a project that the authoring tool sets, grouped by meaning. The
// project file's row table (project/project_rows.h) gives each its stored place,
// name, kind and default; a new object holds the defaults. Flags are integers that
// count as set when non-zero, so that a stored value writes back unchanged.
struct ProjectOptions {
    ProjectOptions();

    std::string skinName;

    // Window appearance.
    std::string windowTitle;
    int windowMode;
    int frameStyle;
    std::string shapeImage;
    int shapeColor;
    int shapeTolerance;
    int titleBar;
    int systemMenu;
    int minimizeBox;
    int maximizeBox;
    int closeBox;
    int resizable;
    int keepAspectRatio;
    int alwaysOnTop;
    int backgroundMode;
    int backgroundColor;

    // Window size and position.
    int sizeMode;
    int sizePercent;
    int fixedWidth;
    int fixedHeight;
    int presetPosition;
    int positionMode;
    int customFromLeft;
    int customFromTop;
    int offsetLeft;
    int offsetRight;
    int offsetTop;
    int offsetBottom;

    // Playback.
    int shuffle;
    int endAction;
    std::string endDocument;
    std::string endSupportFileName;
    std::string endProgram;
    std::string endProgramArguments;
    int playMusic;
    std::string musicFile;

    // Keyboard and mouse.
    int leftMouseMode;
    int rightMouseMode;
    int blockKeyboard;
    int exitOnEscape;
    int exitOnAnyKey;
    int exitOnHotKey;
    int exitHotKey;

    // Context menu items.
    int menuMovieControls;
    int menuPlayNext;
    int menuPlayPrevious;
    int menuMaximize;
    int menuMinimize;
    int menuRestore;
    int menuExit;
    int menuAlwaysOnTop;
    int menuHelp;
    int menuAbout;

    // About box.
    std::string aboutTitle;
    std::string aboutCopyright;
    std::string aboutWebText;
    std::string aboutWebAddress;
    std::string aboutMailText;
    std::string aboutMailAddress;
    int showAboutPicture;
    std::string aboutPicture;

    // Splash screen and overlay.
    int showSplash;
    std::string splashFile;
    int splashSeconds;
    int showOverlayPicture;
    std::string overlayPicture;
    int showCaption;
    std::string captionText;
    std::string captionFont;
    int captionSize;
    int captionColor;
    int captionBold;
    int captionItalic;
    int captionUnderline;
    int captionAlignment;
    int overlayPosition;
    int overlayAppearMode;
    float overlayDelay;
    int overlayHideMode;
    float overlayDuration;
    int overlayHidden;

    // Behaviour.
    int trayMode;
    int singleInstance;
    int suspendScreenSaver;
    int saverIgnoreMouseMove;
    int saverIgnoreMouseClick;
    int checkFlashPlayer;
    int checkFlashScreenSaver;

    // Installation.
    std::string applicationName;
    std::string installerMessage;
    std::string agreementText;
    int launchAfterInstall;
    int desktopShortcut;
    int helpShortcut;
    int helpIsFile;
    std::string helpFile;
    std::string helpLocation;

    bool operator==(const ProjectOptions&) const = default;
};
