#pragma once
#include <cstdint>
#include <span>
#include <string>

// Window look of the player (`windowMode`).
enum class WindowMode : int { Standard = 0, DrawnFrame = 1, Transparent = 2, Shaped = 3, Skinned = 4 };
// Outline of a `DrawnFrame` window (`frameStyle`).
enum class FrameStyle : int { Diamond = 0, Ellipse = 1, Triangle = 2, Hexagon = 3 };
// How the window size is chosen (`sizeMode`).
enum class SizeMode : int { FirstMovie = 0, LargestMovie = 1, FullScreen = 2, PercentOfWorkArea = 3, Fixed = 4 };
// What happens after the last playlist item (`endAction`).
enum class EndAction : int { Restart = 0, Stop = 1, OpenDocument = 2, RunSupportFile = 3, RunProgram = 4, Quit = 5 };
// Background behind the movie (`backgroundMode`).
enum class BackgroundMode : int { Movie = 0, Color = 1, Skin = 2 };
// Where a mouse button on the movie goes (`leftMouseMode`, `rightMouseMode`).
enum class MouseMode : int { Movie = 0, Player = 1, Ignored = 2 };

// Modifier bits of an exit hot key code; the low byte is the virtual-key code.
inline constexpr int kHotKeyCtrl = 0x100;
inline constexpr int kHotKeyAlt = 0x200;
inline constexpr int kHotKeyShift = 0x400;

// Every option of a project that the authoring tool sets, each with its default.
// Flags are integers that count as set when non-zero; colours are 0x00BBGGRR.
// Fields marked "embedded" name a file that the project file carries with its bytes;
// after a load they name the extracted copy in the Workspace folder.
struct ProjectOptions {
    std::string skinName = "XP";

    // Window appearance.
    std::string windowTitle = "Zuzaz Uzidevove";
    int windowMode = 0;
    int frameStyle = 1;
    std::string shapeImage;  // embedded
    int shapeColor = 0;
    int shapeTolerance = 20;
    int titleBar = 1;
    int systemMenu = 1;
    int minimizeBox = 1;
    int maximizeBox = 1;
    int closeBox = 1;
    int resizable = 1;
    int keepAspectRatio = 1;
    int alwaysOnTop = 0;
    int backgroundMode = 0;
    int backgroundColor = 0xFFFFFF;

    // Window size and position.
    int sizeMode = 0;
    int sizePercent = 80;
    int fixedWidth = 640;
    int fixedHeight = 480;
    int presetPosition = 1;
    int positionMode = 4;
    int customFromLeft = 1;
    int customFromTop = 1;
    int offsetLeft = 0;
    int offsetRight = 0;
    int offsetTop = 0;
    int offsetBottom = 0;

    // Playback.
    int shuffle = 0;
    int endAction = 0;
    std::string endDocument;
    std::string endSupportFileName;
    std::string endProgram;
    std::string endProgramArguments;
    int playMusic = 0;
    std::string musicFile;  // embedded

    // Keyboard and mouse.
    int leftMouseMode = 0;
    int rightMouseMode = 0;
    int blockKeyboard = 0;
    int exitOnEscape = 1;
    int exitOnAnyKey = 0;
    int exitOnHotKey = 0;
    int exitHotKey = kHotKeyCtrl | 0x58;  // Ctrl+X

    // Context menu items.
    int menuMovieControls = 1;
    int menuPlayNext = 1;
    int menuPlayPrevious = 1;
    int menuMaximize = 1;
    int menuMinimize = 1;
    int menuRestore = 1;
    int menuExit = 1;
    int menuAlwaysOnTop = 1;
    int menuHelp = 0;
    int menuAbout = 0;

    // About box.
    std::string aboutTitle = "Zuzaz Uzidevove";
    std::string aboutCopyright;
    std::string aboutWebText;
    std::string aboutWebAddress;
    std::string aboutMailText;
    std::string aboutMailAddress;
    int showAboutPicture = 0;
    std::string aboutPicture;  // embedded

    // Splash screen and overlay.
    int showSplash = 0;
    std::string splashFile;  // embedded
    int splashSeconds = 3;
    int showOverlayPicture = 0;
    std::string overlayPicture;  // embedded
    int showCaption = 0;
    std::string captionText;
    std::string captionFont = "Arial";
    int captionSize = 12;
    int captionColor = 0;
    int captionBold = 0;
    int captionItalic = 0;
    int captionUnderline = 0;
    int captionAlignment = 0;
    int overlayPosition = 0;
    int overlayAppearMode = 0;
    float overlayDelay = 0.0f;
    int overlayHideMode = 0;
    float overlayDuration = 5.0f;
    int overlayHidden = 0;

    // Behaviour.
    int trayMode = 0;
    int singleInstance = 0;
    int suspendScreenSaver = 0;
    int saverIgnoreMouseMove = 0;
    int saverIgnoreMouseClick = 0;
    int checkFlashPlayer = 1;
    int checkFlashScreenSaver = 1;

    // Installation.
    std::string applicationName = "Zuzaz Uzidevove";
    std::string installerMessage =
        "Please specify the application folder and press OK to install this application";
    std::string agreementText;
    int launchAfterInstall = 1;
    int desktopShortcut = 1;
    int helpShortcut = 0;
    int helpIsFile = 1;
    std::string helpFile;  // embedded
    std::string helpLocation;

    bool operator==(const ProjectOptions&) const = default;
};

// One option by its name, for code that handles all of them alike (printing,
// reading a manifest, tests). Exactly one of the member pointers is set, by kind.
enum class OptionKind { Integer, Flag, Colour, Real, Text };
struct OptionField {
    const char* name;
    OptionKind kind;
    int ProjectOptions::*integer = nullptr;   // Integer, Flag, Colour
    float ProjectOptions::*real = nullptr;    // Real
    std::string ProjectOptions::*text = nullptr;  // Text
    bool embedded = false;                     // a Text naming a file carried by the project
};
std::span<const OptionField> OptionFields();
const OptionField* FindOptionField(const std::string& name);
