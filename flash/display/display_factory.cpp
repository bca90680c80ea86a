/*
 * Builds the display object for a placed character. It picks the object class by character kind
 * and reserves a slot in the context's live-object count before constructing. It then records
 * which movie's dictionary the character came from and the parent clip. It returns null at the
 * nesting cap, when no slot is free, or for kinds that cannot be placed.
 */
#include "flash/display/display_factory.h"

#include "flash/characters/button.h"
#include "flash/characters/sprite.h"
#include "flash/display/button_object.h"
#include "flash/display/display_context.h"
#include "flash/display/movie_clip.h"
#include "flash/display/text_field.h"
#include "flash/limits.h"

namespace flash {

std::shared_ptr<DisplayObject> CreateDisplayObject(DisplayContext& context, const MovieDefinition& movie,
                                                   const Character& character, MovieClip* parent) {
    // Example: a parent with Nesting 3 would put the child at 4, and it is refused once that
    // reaches kMaxDisplayDepth.
    if (parent && parent->Nesting() + 1 >= limits::kMaxDisplayDepth) return nullptr;
    std::shared_ptr<DisplayObject> object;
    switch (character.Kind()) {
    case CharacterKind::Shape:
    case CharacterKind::MorphShape:
    case CharacterKind::Text:
        // The slot is reserved before construction, so a refusal allocates no object.
        if (!context.ReserveObject()) return nullptr;
        object = std::make_shared<GraphicObject>(context, &character);
        break;
    case CharacterKind::EditText:
        if (!context.ReserveObject()) return nullptr;
        object =
            std::make_shared<TextFieldObject>(context, static_cast<const EditTextDefinition&>(character));
        break;
    case CharacterKind::Button:
        if (!context.ReserveObject()) return nullptr;
        object = std::make_shared<ButtonObject>(context, static_cast<const ButtonDefinition&>(character));
        break;
    case CharacterKind::Sprite:
        if (!context.ReserveObject()) return nullptr;
        object = std::make_shared<MovieClip>(context, &character,
                                             static_cast<const SpriteDefinition&>(character).timeline);
        break;
    default: return nullptr;
    }
    // Without this, Movie() falls back to the context's movie, and ids inside an imported
    // character would resolve in the wrong dictionary.
    object->SetMovie(&movie);
    object->SetParentClip(parent);
    return object;
}

}  // namespace flash
