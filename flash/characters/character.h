#pragma once
// A character of the movie's dictionary: something PlaceObject can put on stage.
#include <cstdint>

namespace flash {

enum class CharacterKind { Shape, MorphShape, Bitmap, Font, Text, EditText, Button, Sprite };

class Character {
public:
    Character(uint16_t id, CharacterKind kind) : id_(id), kind_(kind) {}
    virtual ~Character() = default;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    uint16_t Id() const { return id_; }
    CharacterKind Kind() const { return kind_; }

private:
    uint16_t id_;
    CharacterKind kind_;
};

}  // namespace flash
