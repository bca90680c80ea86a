#pragma once
// DefineSprite: a movie clip character with a timeline of its own.
#include "flash/characters/character.h"
#include "flash/characters/timeline.h"

namespace flash {

class SpriteDefinition : public Character {
public:
    explicit SpriteDefinition(uint16_t id) : Character(id, CharacterKind::Sprite) {}
    Timeline timeline;
};

}  // namespace flash
