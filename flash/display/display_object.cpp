/*
 * Holds behaviour shared by display objects: finding their movie and its address, walking parent
 * links for nesting and the stage matrix, and turning the pointer into local pixels. It also
 * handles leaving the display list and links script masks through a pair of weak pointers that
 * must agree. GraphicObject answers bounds and hit tests from its shape, morph or text character,
 * with morphs taken at the object's ratio.
 */
#include "flash/display/display_object.h"

#include "flash/characters/morph_shape.h"
#include "flash/characters/shape.h"
#include "flash/display/display_context.h"
#include "flash/display/hit_test.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"

namespace flash {

DisplayObject::DisplayObject(DisplayType type, DisplayContext& context, const Character* character)
    : type_(type), context_(context), character_(character) {}

DisplayObject::~DisplayObject() = default;

const MovieDefinition& DisplayObject::Movie() const { return movie_ ? *movie_ : context_.Movie(); }

std::string DisplayObject::MovieUrl() const {
    // The walk starts at this object itself; the first non-empty address wins, and the result is
    // empty when none is found up to the root.
    for (const DisplayObject* o = this; o; o = o->ParentClip())
        if (!o->Movie().Url().empty()) return o->Movie().Url();
    return {};
}

int DisplayObject::Nesting() const {
    int n = 0;
    // The root has no parent and counts 0; a clip directly under it counts 1.
    for (const DisplayObject* p = parent_; p; p = p->ParentClip()) ++n;
    return n;
}

swf::Matrix DisplayObject::StageMatrix() const {
    swf::Matrix m = matrix;
    // Each parent multiplies on the left, so for an object in clip c under root r the result is r
    // * c * object.
    for (const MovieClip* p = parent_; p; p = p->ParentClip()) m = p->matrix * m;
    return m;
}

double DisplayObject::LocalPointer(bool horizontal) const {
    swf::Matrix inverse;
    // A flat matrix has no inverse, so the pointer then reads 0.
    if (!StageMatrix().Invert(inverse)) return 0;
    double x, y;
    inverse.Apply(context_.PointerX(), context_.PointerY(), x, y);
    return (horizontal ? x : y) / swf::kTwipsPerPixel;
}

void DisplayObject::OnRemoved() {
    removed = true;
    context_.ObjectRemoved(*this);
    parent_ = nullptr;  // the parent may go before this object does
}

void DisplayObject::SetMask(const std::shared_ptr<DisplayObject>& mask) {
    // The mask held until now loses its back link first.
    if (auto old = mask_.lock()) old->masked_.reset();
    mask_.reset();
    // Null or self leaves no mask, so an object never masks itself.
    if (!mask || mask.get() == this) return;
    // A mask serves one object: the one that held it before loses it.
    if (auto previous = mask->masked_.lock()) previous->mask_.reset();
    mask_ = mask;
    mask->masked_ = weak_from_this();
}

std::shared_ptr<DisplayObject> DisplayObject::Mask() const {
    auto mask = mask_.lock();
    if (!mask || mask->removed) return nullptr;
    return mask;
}

bool DisplayObject::IsMask() const {
    auto masked = masked_.lock();
    // Both links must agree, so a stale masked_ left behind after the target switched to another
    // mask does not count.
    return masked && !masked->removed && masked->mask_.lock().get() == this;
}

swf::Rect GraphicObject::LocalBounds() const {
    if (CharacterDef() && CharacterDef()->Kind() == CharacterKind::MorphShape)
        return static_cast<const MorphShapeDefinition*>(CharacterDef())->BoundsAt(ratio);
    return CharacterDef() ? CharacterBounds(*CharacterDef()) : swf::Rect::None();
}

swf::Rect GraphicObject::EdgeBounds() const {
    const Character* character = CharacterDef();
    if (!character || character->Kind() != CharacterKind::Shape) return LocalBounds();
    swf::Rect bounds = swf::Rect::None();
    for (const ShapeLayer& layer : static_cast<const ShapeDefinition*>(character)->geometry.layers) {
        for (const PathCommand& command : layer.path.commands) {
            // Close adds no point; a curve adds its control point, so the bounds can exceed the
            // curve itself.
            if (command.op == PathCommand::Op::Close) continue;
            bounds.Include(command.x, command.y);
            if (command.op == PathCommand::Op::CurveTo) bounds.Include(command.cx, command.cy);
        }
    }
    return bounds;
}

bool GraphicObject::HitTestLocal(double x, double y) const {
    if (CharacterDef() && CharacterDef()->Kind() == CharacterKind::MorphShape) {
        const auto* morph = static_cast<const MorphShapeDefinition*>(CharacterDef());
        // The bounds check comes before the geometry test, so points outside them skip the full
        // test.
        return morph->BoundsAt(ratio).Contains(x, y) && GeometryContains(morph->GeometryAt(ratio), x, y);
    }
    return CharacterDef() && CharacterHitTest(Movie(), *CharacterDef(), x, y);
}

}  // namespace flash
