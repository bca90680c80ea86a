#include "flash/display/display_object.h"

#include "flash/display/display_context.h"
#include "flash/display/hit_test.h"
#include "flash/display/movie_clip.h"

namespace flash {

DisplayObject::DisplayObject(DisplayType type, DisplayContext& context, const Character* character)
    : type_(type), context_(context), character_(character) {}

DisplayObject::~DisplayObject() = default;

const MovieDefinition& DisplayObject::Movie() const { return movie_ ? *movie_ : context_.Movie(); }

int DisplayObject::Nesting() const {
    int n = 0;
    for (const DisplayObject* p = parent_; p; p = p->ParentClip()) ++n;
    return n;
}

swf::Matrix DisplayObject::StageMatrix() const {
    swf::Matrix m = matrix;
    for (const MovieClip* p = parent_; p; p = p->ParentClip()) m = p->matrix * m;
    return m;
}

void DisplayObject::OnRemoved() {
    removed = true;
    context_.ObjectRemoved(*this);
    parent_ = nullptr;  // the parent may go before this object does
}

swf::Rect GraphicObject::LocalBounds() const {
    return CharacterDef() ? CharacterBounds(*CharacterDef()) : swf::Rect::None();
}

bool GraphicObject::HitTestLocal(double x, double y) const {
    return CharacterDef() && CharacterHitTest(Movie(), *CharacterDef(), x, y);
}

}  // namespace flash
