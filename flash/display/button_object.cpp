#include "flash/display/button_object.h"

#include "flash/display/display_context.h"
#include "flash/display/display_factory.h"
#include "flash/display/hit_test.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"

namespace flash {

ButtonObject::ButtonObject(DisplayContext& context, const ButtonDefinition& definition)
    : DisplayObject(DisplayType::Button, context, &definition), definition_(definition) {}

ButtonObject::~ButtonObject() = default;

void ButtonObject::SetState(uint8_t state) {
    if (state == state_) return;
    state_ = state;
    for (auto& [depth, object] : objects_) object->OnRemoved();
    objects_.clear();
    for (const auto& record : definition_.records) {
        if (!(record.states & state)) continue;
        auto [character, movie] = Movie().Resolve(record.characterId);
        if (!character || character == &definition_) continue;
        auto object = CreateDisplayObject(Context(), *movie, *character, ParentClip());
        if (!object) continue;
        object->depth = record.depth;
        object->matrix = record.matrix;
        object->colorTransform = record.colorTransform;
        objects_[record.depth] = object;
        if (object->Type() == DisplayType::MovieClip) static_cast<MovieClip&>(*object).EnterFirstFrame();
    }
}

swf::Rect ButtonObject::LocalBounds() const {
    swf::Rect bounds = swf::Rect::None();
    for (const auto& [depth, object] : objects_) bounds.Include(object->matrix.Apply(object->LocalBounds()));
    return bounds;
}

bool ButtonObject::HitTestLocal(double x, double y) const {
    for (const auto& record : definition_.records) {
        if (!(record.states & kButtonHitTest)) continue;
        auto [character, movie] = Movie().Resolve(record.characterId);
        swf::Matrix inverse;
        if (!character || !record.matrix.Invert(inverse)) continue;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        if (CharacterHitTest(*movie, *character, lx, ly)) return true;
    }
    return false;
}

void ButtonObject::OnRemoved() {
    for (auto& [depth, object] : objects_) object->OnRemoved();
    objects_.clear();
    DisplayObject::OnRemoved();
}

}  // namespace flash
