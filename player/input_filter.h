#pragma once
// What the player window does with a key or mouse message before it is dispatched:
// end the program on the project's exit keys, keep keys or clicks away from the
// movie, turn the left button into a window drag and the right button into the
// player's context menu, and end a screen-saver run on mouse input. The rules are
// free of widgets; the player window applies their verdicts.
namespace player {

struct InputRules {
    bool exitOnEscape = true;
    bool exitOnAnyKey = false;
    bool exitOnHotKey = false;
    int exitHotKey = 0;  // virtual-key code in bits 0-7; 0x100 Ctrl, 0x200 Alt, 0x400 Shift
    int blockKeyboard = 0;
    int leftMouseMode = 0;   // MouseMode
    int rightMouseMode = 0;  // MouseMode
    bool screenSaverRun = false;
    bool saverIgnoreMouseMove = false;
    bool saverIgnoreMouseClick = false;
    // Set by the movie: keys go to it, none of them is an exit key.
    bool trapAllKeys = false;
};

struct KeyMessage {
    int virtualKey = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    // Addressed to the player window, the movie control or the picture-item window.
    bool toPlayer = true;
};

enum class KeyVerdict {
    PassOn,
    Swallow,
    QuitAndPassOn,  // the program ends; the key still reaches its window
};

// A key held with Alt (and without Ctrl), and F10, arrive as system keys, which the
// filter does not look at.
bool IsSystemKey(const KeyMessage& key);

enum class MouseMessage { Move, LeftDown, LeftUp, RightDown, RightUp };

enum class MouseVerdict {
    PassOn,
    Swallow,
    DragWindow,     // the window's own left-button handling gets the message instead
    OpenMenu,       // the context menu opens at the cursor shortly after
    QuitAndPassOn,  // the screen saver ends; the message still reaches the movie
};

struct CursorPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CursorPoint&) const = default;
};

class CInputFilter {
public:
    explicit CInputFilter(const InputRules& rules = {}) : rules_(rules) {}

    void SetRules(const InputRules& rules) { rules_ = rules; }
    const InputRules& Rules() const { return rules_; }

    // Key-down messages only; system keys pass on untouched.
    KeyVerdict Key(const KeyMessage& key) const;
    // Messages addressed to the movie control or the picture-item window only;
    // `cursor` is the cursor position in screen coordinates.
    MouseVerdict Mouse(MouseMessage message, CursorPoint cursor);

    // Screen-saver run: from the first tick of the arming timer on, mouse input may
    // end the program.
    void ArmSaver() { saverArmed_ = true; }
    bool SaverArmed() const { return saverArmed_; }

private:
    bool SaverMoveEnds(CursorPoint cursor);

    InputRules rules_;
    bool saverArmed_ = false;
    bool firstSaverMove_ = true;
    CursorPoint lastCursor_;
};

}  // namespace player
