#pragma once
// The entries of the player's context menu: which groups and items appear for the
// project's menu settings, which carry a check mark and which are greyed. The
// player window turns them into a pop-up menu and carries out the chosen command.
#include <string>
#include <vector>

namespace player {

enum class MenuCommand : int {
    None = 0,
    ZoomIn = 1,
    ZoomOut = 2,
    ActualSize = 3,
    ShowAll = 4,
    Play = 7,
    Loop = 8,
    Rewind = 10,
    Forward = 11,
    Back = 12,
    PlayNext = 14,
    PlayPrevious = 15,
    Maximize = 17,
    Minimize = 19,
    Restore = 21,
    AlwaysOnTop = 23,
    About = 25,
    Help = 27,
    Exit = 29,
    QualityLow = 50,
    QualityMedium = 51,
    QualityHigh = 52,
};

struct MenuEntry {
    enum class Kind { Item, Separator, QualitySubmenu };
    Kind kind = Kind::Item;
    std::string text;
    MenuCommand command = MenuCommand::None;
    bool checked = false;
    bool greyed = false;
    bool operator==(const MenuEntry&) const = default;
};

struct MenuSettings {
    bool movieControls = true;
    bool playNext = true;
    bool playPrevious = true;
    bool maximize = true;
    bool minimize = true;
    bool restore = true;
    bool alwaysOnTop = true;
    bool about = true;
    bool help = false;  // the help item's whole condition: the setting, the shortcut, the file
    bool exit = true;
    int endAction = 0;
};

struct MenuState {
    bool loop = false;     // the movie control's Loop
    bool topmost = false;  // the window is topmost
    int playPosition = 0;  // index into the play order of the item after the one shown
    int itemCount = 0;     // playlist size
};

// The main menu, top to bottom. Each group after the movie controls begins with a
// separator before its first item that is present.
std::vector<MenuEntry> ContextMenuEntries(const MenuSettings& settings, const MenuState& state);

// "Low", "Medium", "High", the control's current quality (0, 1, 2) checked.
std::vector<MenuEntry> QualityMenuEntries(int quality);

// The quality a quality command sets (0, 1, 2); -1 for any other command.
int QualityOf(MenuCommand command);

}  // namespace player
