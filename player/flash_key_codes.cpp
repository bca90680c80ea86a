/*
 * Translates a Qt key code into the key code movies see. Letters, digits and F1 to F15 are mapped
 * by their offset from the first key of each run. Other keys go through a switch, and any key
 * without an entry yields KeyCode::None.
 */
#include "player/flash_key_codes.h"

#include <Qt>

#include "flash/key_codes.h"

namespace player {

namespace {

// Assumes the movie codes of each run are consecutive and in the same order as Qt's.
int Offset(flash::KeyCode first, int steps) { return int(first) + steps; }

}  // namespace

int FlashKeyCode(int qtKey) {
    using flash::KeyCode;
    // Qt reports letters as one code whatever the case or modifiers; Qt::Key_C is Key_A plus 2, so
    // it gives LetterA's code plus 2.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Offset(KeyCode::LetterA, qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Offset(KeyCode::Digit0, qtKey - Qt::Key_0);
    // Covers fifteen function keys; F16 and above fall through to the switch and get no code.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F15) return Offset(KeyCode::F1, qtKey - Qt::Key_F1);
    KeyCode code = KeyCode::None;
    switch (qtKey) {
    case Qt::Key_Backspace: code = KeyCode::Backspace; break;
    case Qt::Key_Tab: code = KeyCode::Tab; break;
    // The main Return key and the keypad Enter key both become Enter.
    case Qt::Key_Return:
    case Qt::Key_Enter: code = KeyCode::Enter; break;
    case Qt::Key_Shift: code = KeyCode::Shift; break;
    case Qt::Key_Control: code = KeyCode::Control; break;
    case Qt::Key_Alt: code = KeyCode::Alt; break;
    case Qt::Key_Pause: code = KeyCode::Pause; break;
    case Qt::Key_CapsLock: code = KeyCode::CapsLock; break;
    case Qt::Key_Escape: code = KeyCode::Escape; break;
    case Qt::Key_Space: code = KeyCode::Space; break;
    case Qt::Key_PageUp: code = KeyCode::PageUp; break;
    case Qt::Key_PageDown: code = KeyCode::PageDown; break;
    case Qt::Key_End: code = KeyCode::End; break;
    case Qt::Key_Home: code = KeyCode::Home; break;
    case Qt::Key_Left: code = KeyCode::Left; break;
    case Qt::Key_Up: code = KeyCode::Up; break;
    case Qt::Key_Right: code = KeyCode::Right; break;
    case Qt::Key_Down: code = KeyCode::Down; break;
    case Qt::Key_Insert: code = KeyCode::Insert; break;
    case Qt::Key_Delete: code = KeyCode::Delete; break;
    case Qt::Key_Semicolon: code = KeyCode::Semicolon; break;
    case Qt::Key_Equal: code = KeyCode::Equal; break;
    case Qt::Key_Comma: code = KeyCode::Comma; break;
    case Qt::Key_Minus: code = KeyCode::Minus; break;
    case Qt::Key_Period: code = KeyCode::Period; break;
    case Qt::Key_Slash: code = KeyCode::Slash; break;
    case Qt::Key_QuoteLeft: code = KeyCode::Backquote; break;
    case Qt::Key_BracketLeft: code = KeyCode::BracketLeft; break;
    case Qt::Key_Backslash: code = KeyCode::Backslash; break;
    case Qt::Key_BracketRight: code = KeyCode::BracketRight; break;
    case Qt::Key_Apostrophe: code = KeyCode::Quote; break;
    default: break;
    }
    // Reached for every key outside the ranges; unlisted keys give KeyCode::None.
    return int(code);
}

}  // namespace player
