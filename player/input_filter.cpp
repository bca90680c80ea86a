/*
 * Turns one key or mouse message into a verdict for the player window, using the InputRules that
 * CInputFilter holds. Keys are checked in a fixed order: system keys first, then the movie's key
 * trap, then the exit keys, then Esc and the keyboard block. The only state is kept for the mouse:
 * the saver-armed flag and the last cursor position, which SaverMoveEnds updates.
 */
#include "player/input_filter.h"

#include "flash/key_codes.h"
#include "project/project_options.h"

namespace player {

namespace {
constexpr int kEscape = static_cast<int>(flash::KeyCode::Escape);
// Taken as nine codes after F1, so it relies on the function keys being consecutive in
// flash::KeyCode.
constexpr int kF10 = static_cast<int>(flash::KeyCode::F1) + 9;

// Packs a key the same way as InputRules::exitHotKey. Only the low byte of the virtual key counts,
// so 0x141 with Ctrl compares like 0x41 with Ctrl.
int HotKeyCode(const KeyMessage& key) {
    return (key.virtualKey & 0xFF) + (key.ctrl ? kHotKeyCtrl : 0) + (key.alt ? kHotKeyAlt : 0) +
           (key.shift ? kHotKeyShift : 0);
}

bool Is(int mode, MouseMode value) { return mode == static_cast<int>(value); }
}  // namespace

// Ctrl+Alt combinations are not system keys and go through the filter.
bool IsSystemKey(const KeyMessage& key) { return (key.alt && !key.ctrl) || key.virtualKey == kF10; }

KeyVerdict CInputFilter::Key(const KeyMessage& key) const {
    if (IsSystemKey(key)) return KeyVerdict::PassOn;
    // A movie that traps every key gets Esc too; no key ends the program.
    if (rules_.trapAllKeys) return rules_.blockKeyboard == 1 ? KeyVerdict::Swallow : KeyVerdict::PassOn;
    const bool escape = key.virtualKey == kEscape;
    // Exit keys are tested before the keyboard block, so a blocked keyboard still ends the program
    // on them.
    if ((escape && rules_.exitOnEscape) || rules_.exitOnAnyKey ||
        (rules_.exitOnHotKey && rules_.exitHotKey == HotKeyCode(key)))
        return KeyVerdict::QuitAndPassOn;
    // Esc neither ends nor cancels anything then.
    if (escape && key.toPlayer) return KeyVerdict::Swallow;
    // Only the value 1 blocks; any other value passes keys on.
    if (rules_.blockKeyboard == 1) return KeyVerdict::Swallow;
    return KeyVerdict::PassOn;
}

MouseVerdict CInputFilter::Mouse(MouseMessage message, CursorPoint cursor) {
    switch (message) {
    case MouseMessage::Move:
        if (rules_.screenSaverRun && SaverMoveEnds(cursor)) return MouseVerdict::QuitAndPassOn;
        return MouseVerdict::PassOn;
    case MouseMessage::LeftDown:
    case MouseMessage::LeftUp:
        // Tested before the left-button mode, so an armed saver click ends the run instead of
        // dragging the window.
        if (rules_.screenSaverRun && !rules_.saverIgnoreMouseClick && saverArmed_)
            return MouseVerdict::QuitAndPassOn;
        if (Is(rules_.leftMouseMode, MouseMode::Player)) return MouseVerdict::DragWindow;
        if (Is(rules_.leftMouseMode, MouseMode::Ignored)) return MouseVerdict::Swallow;
        return MouseVerdict::PassOn;
    case MouseMessage::RightDown:
    case MouseMessage::RightUp:
        if (Is(rules_.rightMouseMode, MouseMode::Player)) return MouseVerdict::OpenMenu;
        if (Is(rules_.rightMouseMode, MouseMode::Ignored)) return MouseVerdict::Swallow;
        return MouseVerdict::PassOn;
    }
    return MouseVerdict::PassOn;
}

// The first movement after arming only records where the cursor is; a later one to
// another place ends the screen saver.
bool CInputFilter::SaverMoveEnds(CursorPoint cursor) {
    if (rules_.saverIgnoreMouseMove || !saverArmed_) return false;
    // Example after arming: a move at (10,10) only records it, another move at (10,10) returns
    // false, and one at (11,10) returns true.
    const bool ends = !firstSaverMove_ && cursor != lastCursor_;
    firstSaverMove_ = false;
    lastCursor_ = cursor;
    return ends;
}

}  // namespace player
