#pragma once
// DefineButton and DefineButton2: the characters of each state and the actions run
// on state transitions and key presses. DefineButtonCxform adds a colour transform.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flash/characters/character.h"
#include "flash/swf/records.h"

namespace flash {

enum ButtonState : uint8_t {
    kButtonUp = 0x01,
    kButtonOver = 0x02,
    kButtonDown = 0x04,
    kButtonHitTest = 0x08,
};

// Transition bits of BUTTONCONDACTION; the key code sits in bits 9-15.
enum ButtonCondition : uint16_t {
    kIdleToOverUp = 0x0001,       // roll over
    kOverUpToIdle = 0x0002,       // roll out
    kOverUpToOverDown = 0x0004,   // press
    kOverDownToOverUp = 0x0008,   // release
    kOverDownToOutDown = 0x0010,  // drag out
    kOutDownToOverDown = 0x0020,  // drag over
    kOutDownToIdle = 0x0040,      // release outside
    kIdleToOverDown = 0x0080,     // drag over (menu)
    kOverDownToIdle = 0x0100,     // drag out (menu)
};
inline int ButtonKeyCode(uint16_t conditions) { return conditions >> 9; }

struct ButtonRecord {
    uint8_t states = 0;
    uint16_t characterId = 0;
    int depth = 0;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
};

struct ButtonAction {
    uint16_t conditions = 0;
    std::span<const uint8_t> code;
};

class ButtonDefinition : public Character {
public:
    explicit ButtonDefinition(uint16_t id) : Character(id, CharacterKind::Button) {}
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
    bool trackAsMenu = false;
};

// version 1 or 2.
std::unique_ptr<ButtonDefinition> ReadDefineButton(std::span<const uint8_t> body, int version);
// DefineButtonCxform: applies to every record of the button; false when damaged.
bool ApplyButtonCxform(std::span<const uint8_t> body, ButtonDefinition& button);
// The button id a DefineButtonCxform refers to.
uint16_t ButtonCxformTarget(std::span<const uint8_t> body);

}  // namespace flash
