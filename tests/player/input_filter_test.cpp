/*
 * Checks CInputFilter, which turns InputRules into a verdict for each key and mouse message: pass
 * it on, swallow it, quit and pass it on, drag the window or open the menu. Keys depend only on
 * the rules. The mouse also keeps screen-saver state: ArmSaver enables quitting, the first move
 * after it records a reference point, and a later move away from that point or a left click quits
 * when screenSaverRun is set. Rules builds default rules changed by one function, and Key builds a
 * message that goes to the player by default.
 */
#include "player/input_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/key_codes.h"

using player::CInputFilter;
using player::CursorPoint;
using player::InputRules;
using player::KeyMessage;
using player::KeyVerdict;
using player::MouseMessage;
using player::MouseVerdict;

namespace {

constexpr int kEsc = static_cast<int>(flash::KeyCode::Escape);
constexpr int kX = 'X';
// Counted from F1 by adding 9 rather than named directly.
constexpr int kF10 = static_cast<int>(flash::KeyCode::F1) + 9;
constexpr int kShift = static_cast<int>(flash::KeyCode::Shift);

// A null change gives the defaults; the cases pass captureless lambdas, which convert to this
// function pointer.
InputRules Rules(void (*change)(InputRules&)) {
    InputRules rules;
    if (change) change(rules);
    return rules;
}

// A toPlayer of false models a key sent to some other window.
KeyMessage Key(int code, bool ctrl = false, bool alt = false, bool shift = false, bool toPlayer = true) {
    return {code, ctrl, alt, shift, toPlayer};
}

}  // namespace

TEST(InputFilter, KeysByTheExitAndBlockingRules) {
    struct Case {
        std::string what;
        InputRules rules;
        KeyMessage key;
        KeyVerdict expected;
    };
    auto noEscape = [](InputRules& r) { r.exitOnEscape = false; };
    auto hotKey = [](InputRules& r) {
        r.exitOnHotKey = true;
        r.exitHotKey = 0x158;  // Ctrl+X
    };
    // Esc quits by default and a letter passes. exitOnAnyKey quits on any key but F10.
    // exitOnHotKey needs the exact modifiers of exitHotKey and lets an Alt-only combination pass.
    // A blockKeyboard of exactly 1 swallows every key of any window except Esc.
    const std::vector<Case> cases = {
        {"defaults: Esc ends", Rules(nullptr), Key(kEsc), KeyVerdict::QuitAndPassOn},
        {"defaults: a letter passes", Rules(nullptr), Key(kX), KeyVerdict::PassOn},
        {"Esc off: Esc on the movie is swallowed", Rules(noEscape), Key(kEsc), KeyVerdict::Swallow},
        {"Esc off: Esc elsewhere passes", Rules(noEscape), Key(kEsc, false, false, false, false),
         KeyVerdict::PassOn},
        {"any key: a letter ends", Rules([](InputRules& r) { r.exitOnAnyKey = true; }), Key(kX),
         KeyVerdict::QuitAndPassOn},
        {"any key: Shift alone ends", Rules([](InputRules& r) { r.exitOnAnyKey = true; }), Key(kShift),
         KeyVerdict::QuitAndPassOn},
        {"any key: F10 is a system key", Rules([](InputRules& r) { r.exitOnAnyKey = true; }), Key(kF10),
         KeyVerdict::PassOn},
        {"hot key Ctrl+X ends", Rules(hotKey), Key(kX, true), KeyVerdict::QuitAndPassOn},
        {"hot key: X alone passes", Rules(hotKey), Key(kX), KeyVerdict::PassOn},
        {"hot key: Ctrl+Shift+X passes", Rules(hotKey), Key(kX, true, false, true), KeyVerdict::PassOn},
        {"hot key off: Ctrl+X passes", Rules([](InputRules& r) { r.exitHotKey = 0x158; }), Key(kX, true),
         KeyVerdict::PassOn},
        {"hot key Ctrl+Alt+X ends", Rules([](InputRules& r) {
             r.exitOnHotKey = true;
             r.exitHotKey = 0x358;
         }),
         Key(kX, true, true), KeyVerdict::QuitAndPassOn},
        {"hot key Alt+X is a system key", Rules([](InputRules& r) {
             r.exitOnHotKey = true;
             r.exitHotKey = 0x258;
         }),
         Key(kX, false, true), KeyVerdict::PassOn},
        {"blocked keyboard swallows a letter", Rules([](InputRules& r) { r.blockKeyboard = 1; }), Key(kX),
         KeyVerdict::Swallow},
        {"blocked keyboard swallows keys of other windows too",
         Rules([](InputRules& r) { r.blockKeyboard = 1; }), Key(kX, false, false, false, false),
         KeyVerdict::Swallow},
        {"blocked keyboard still ends on Esc", Rules([](InputRules& r) { r.blockKeyboard = 1; }), Key(kEsc),
         KeyVerdict::QuitAndPassOn},
        {"trapped keys: Esc goes to the movie", Rules([](InputRules& r) { r.trapAllKeys = true; }), Key(kEsc),
         KeyVerdict::PassOn},
        {"trapped keys: no exit on any key", Rules([](InputRules& r) {
             r.trapAllKeys = true;
             r.exitOnAnyKey = true;
         }),
         Key(kX), KeyVerdict::PassOn},
        {"trapped keys: the hot key goes to the movie", Rules([](InputRules& r) {
             r.trapAllKeys = true;
             r.exitOnHotKey = true;
             r.exitHotKey = 0x158;
         }),
         Key(kX, true), KeyVerdict::PassOn},
        {"trapped keys: a blocked keyboard still swallows", Rules([](InputRules& r) {
             r.trapAllKeys = true;
             r.blockKeyboard = 1;
         }),
         Key(kEsc), KeyVerdict::Swallow},
        {"blocking needs the value 1", Rules([](InputRules& r) { r.blockKeyboard = 2; }), Key(kX),
         KeyVerdict::PassOn},
    };
    // trapAllKeys sends Esc, any key and the hot key to the movie instead of quitting, but a
    // blocked keyboard still swallows, even Esc.
    for (const Case& c : cases) EXPECT_EQ(CInputFilter(c.rules).Key(c.key), c.expected) << c.what;
}

TEST(InputFilter, MouseButtonsByTheirModes) {
    struct Case {
        int leftMode;
        int rightMode;
        MouseMessage message;
        MouseVerdict expected;
    };
    // Mode 1 makes the left button drag the window and the right one open the menu, mode 2
    // swallows the button on both down and up, and moves pass whatever the modes.
    const std::vector<Case> cases = {
        {0, 0, MouseMessage::LeftDown, MouseVerdict::PassOn},
        {1, 0, MouseMessage::LeftDown, MouseVerdict::DragWindow},
        {1, 0, MouseMessage::LeftUp, MouseVerdict::DragWindow},
        {2, 0, MouseMessage::LeftDown, MouseVerdict::Swallow},
        {2, 0, MouseMessage::LeftUp, MouseVerdict::Swallow},
        {0, 0, MouseMessage::RightDown, MouseVerdict::PassOn},
        {0, 1, MouseMessage::RightDown, MouseVerdict::OpenMenu},
        {0, 1, MouseMessage::RightUp, MouseVerdict::OpenMenu},
        {0, 2, MouseMessage::RightDown, MouseVerdict::Swallow},
        {0, 2, MouseMessage::RightUp, MouseVerdict::Swallow},
        {2, 2, MouseMessage::Move, MouseVerdict::PassOn},
    };
    for (const Case& c : cases) {
        InputRules rules;
        rules.leftMouseMode = c.leftMode;
        rules.rightMouseMode = c.rightMode;
        CInputFilter filter(rules);
        EXPECT_EQ(filter.Mouse(c.message, {5, 5}), c.expected)
            << "left " << c.leftMode << " right " << c.rightMode << " message "
            << static_cast<int>(c.message);
    }
}

TEST(InputFilter, ScreenSaverEndsOnMovementAfterArmingAndAReferencePoint) {
    InputRules rules;
    rules.screenSaverRun = true;
    CInputFilter filter(rules);
    // Before the arming tick nothing ends it, and nothing is recorded.
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {1, 1}), MouseVerdict::PassOn);
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {50, 50}), MouseVerdict::PassOn);
    // Arming comes before the reference: the earlier move to (50, 50) was not recorded.
    filter.ArmSaver();
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {10, 10}), MouseVerdict::PassOn);  // the reference
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {10, 10}), MouseVerdict::PassOn);  // the same place
    // One pixel away from the reference is enough to quit.
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {11, 10}), MouseVerdict::QuitAndPassOn);
}

TEST(InputFilter, ScreenSaverRulesForIgnoredMovesAndClicks) {
    struct Case {
        bool ignoreMove;
        bool ignoreClick;
        bool armed;
        int leftMode;
        MouseMessage message;
        MouseVerdict expected;
    };
    // With ignoreMove a move passes. An armed saver quits on a left click even where mode 2 would
    // swallow it, an unarmed one leaves the mode in charge, and ignoreClick hands the click back
    // to the left mode.
    const std::vector<Case> cases = {
        {true, false, true, 0, MouseMessage::Move, MouseVerdict::PassOn},
        {false, false, true, 2, MouseMessage::LeftDown, MouseVerdict::QuitAndPassOn},
        {false, false, true, 2, MouseMessage::LeftUp, MouseVerdict::QuitAndPassOn},
        {false, false, false, 2, MouseMessage::LeftDown, MouseVerdict::Swallow},
        {false, true, true, 0, MouseMessage::LeftDown, MouseVerdict::PassOn},
        {false, true, true, 1, MouseMessage::LeftDown, MouseVerdict::DragWindow},
        // The right button never ends the screen saver.
        {false, false, true, 0, MouseMessage::RightDown, MouseVerdict::PassOn},
    };
    for (const Case& c : cases) {
        InputRules rules;
        rules.screenSaverRun = true;
        rules.saverIgnoreMouseMove = c.ignoreMove;
        rules.saverIgnoreMouseClick = c.ignoreClick;
        rules.leftMouseMode = c.leftMode;
        CInputFilter filter(rules);
        if (c.armed) filter.ArmSaver();
        // Each case first records the reference at (0, 0), so the later message at (40, 40) is a
        // move away from it.
        filter.Mouse(MouseMessage::Move, {0, 0});
        EXPECT_EQ(filter.Mouse(c.message, {40, 40}), c.expected)
            << "ignore move " << c.ignoreMove << " ignore click " << c.ignoreClick << " armed " << c.armed
            << " left mode " << c.leftMode << " message " << static_cast<int>(c.message);
    }
}

// A default filter has screenSaverRun off, so even after arming and a reference point neither
// moves nor clicks quit.
TEST(InputFilter, OutsideTheScreenSaverMovesAndClicksNeverEndTheProgram) {
    CInputFilter filter;
    filter.ArmSaver();
    filter.Mouse(MouseMessage::Move, {0, 0});
    EXPECT_EQ(filter.Mouse(MouseMessage::Move, {30, 30}), MouseVerdict::PassOn);
    EXPECT_EQ(filter.Mouse(MouseMessage::LeftDown, {30, 30}), MouseVerdict::PassOn);
}
