/*
 * Handles a button's display side. SetState rebuilds the child objects from the definition's
 * records whose state bits match, and resolves them in the button's own movie dictionary. Hit
 * testing reads the hit-state records from the definition, not the shown children. Child clips get
 * a back-pointer to the button, which ReleaseObjects clears whenever the children are dropped. The
 * rest answers scripts: paths, clips found by name from version 6, and properties read from and
 * written to the matrix in pixels, percent and degrees.
 */
#include "flash/display/button_object.h"

#include <cmath>

#include "flash/display/display_context.h"
#include "flash/display/display_factory.h"
#include "flash/display/hit_test.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"
#include "util/text_case.h"

namespace flash {

ButtonObject::ButtonObject(DisplayContext& context, const ButtonDefinition& definition)
    : DisplayObject(DisplayType::Button, context, &definition), definition_(definition) {}

// Clears the back-pointers, so child clips still held through shared pointers elsewhere do not
// point at a destroyed button.
ButtonObject::~ButtonObject() { ReleaseObjects(); }

void ButtonObject::ReleaseObjects() {
    for (auto& [depth, object] : objects_)
        if (object->Type() == DisplayType::MovieClip)
            static_cast<MovieClip&>(*object).holdingButton = nullptr;
}

void ButtonObject::SetState(uint8_t state) {
    // The same state rebuilds nothing, so the clips it shows keep playing instead of restarting.
    if (state == state_) return;
    state_ = state;
    // Old children hear that they left the display list before their back-pointers are cleared and
    // the map is emptied.
    for (auto& [depth, object] : objects_) object->OnRemoved();
    ReleaseObjects();
    objects_.clear();
    for (const auto& record : definition_.records) {
        // states is a bit set: one record can show in several states.
        if (!(record.states & state)) continue;
        auto [character, movie] = Movie().Resolve(record.characterId);
        // Skips unknown ids and a record naming this button itself, whose SetState would otherwise
        // recurse without end.
        if (!character || character == &definition_) continue;
        auto object = CreateDisplayObject(Context(), *movie, *character, ParentClip());
        if (!object) continue;
        // A nested button always starts in its up state, whatever state this one shows.
        if (object->Type() == DisplayType::Button) static_cast<ButtonObject&>(*object).SetState(kButtonUp);
        object->depth = record.depth;
        object->matrix = record.matrix;
        object->colorTransform = record.colorTransform;
        // Two records at one depth: the later record's object replaces the earlier in the map.
        objects_[record.depth] = object;
        if (object->Type() == DisplayType::MovieClip) {
            static_cast<MovieClip&>(*object).holdingButton = this;
            if (object->name.empty())
                object->name = "instance" + std::to_string(Context().NextInstanceNumber());
            // The clip enters its first frame only after its depth, matrix, holder and name are
            // set, so that frame already sees them.
            static_cast<MovieClip&>(*object).EnterFirstFrame();
        }
    }
}

swf::Rect ButtonObject::LocalBounds() const {
    swf::Rect bounds = swf::Rect::None();
    // The union of each child's bounds mapped into button space by its matrix; with no children it
    // stays Rect::None.
    for (const auto& [depth, object] : objects_) bounds.Include(object->matrix.Apply(object->LocalBounds()));
    return bounds;
}

bool ButtonObject::HitTestLocal(double x, double y) const {
    // Reads hit-state records whatever state is shown, so the button is hit where its hit
    // characters are even though they are never drawn.
    for (const auto& record : definition_.records) {
        if (!(record.states & kButtonHitTest)) continue;
        auto [character, movie] = Movie().Resolve(record.characterId);
        swf::Matrix inverse;
        // A record whose matrix cannot be inverted (squashed flat) is never hit.
        if (!character || !record.matrix.Invert(inverse)) continue;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        if (CharacterHitTest(*movie, *character, lx, ly, TextHitArea::Bounds)) return true;
    }
    return false;
}

void ButtonObject::OnRemoved() {
    for (auto& [depth, object] : objects_) object->OnRemoved();
    ReleaseObjects();
    objects_.clear();
    // The children go first; the base call then marks this one removed and drops its parent link.
    DisplayObject::OnRemoved();
}

// --- display handle -------------------------------------------------------------------

std::string ButtonObject::DotPath() const {
    // Example: button "b" under a clip whose DotPath is "_level0.c" gives "_level0.c.b".
    return ParentClip() ? ParentClip()->DotPath() + "." + name : name;
}

std::string ButtonObject::TargetPath() const {
    if (!ParentClip()) return name;
    std::string parent = ParentClip()->TargetPath();
    // A child of the root gives "/b" rather than "//b"; deeper it gives "/c/b".
    return (parent == "/" ? "" : parent) + "/" + name;
}

avm1::DisplayHandle* ButtonObject::Parent() { return ParentClip(); }

avm1::DisplayHandle* ButtonObject::ChildByName(const std::string& childName, bool caseSensitive) {
    // Before version 6 a button is no object, and scripts find nothing inside it.
    if (SwfVersion() < 6) return nullptr;
    for (auto& [depth, object] : objects_) {
        // Only clips are found: shapes, text and nested buttons are skipped, and the first match
        // in depth order wins.
        if (object->Type() != DisplayType::MovieClip) continue;
        if (caseSensitive ? object->name == childName : EqualsIgnoringCase(object->name, childName))
            return static_cast<MovieClip*>(object.get());
    }
    return nullptr;
}

int ButtonObject::SwfVersion() const { return Movie().Version(); }

double ButtonObject::GetProperty(avm1::PropertyIndex index) const {
    using P = avm1::PropertyIndex;
    constexpr double kTwips = swf::kTwipsPerPixel;
    switch (index) {
    case P::X: return matrix.tx / kTwips;
    case P::Y: return matrix.ty / kTwips;
    // Scale is the length of the matrix's x column times 100: a = 0.6, b = 0.8 reads as 100.
    case P::XScale: return std::hypot(matrix.a, matrix.b) * 100;
    case P::YScale: return std::hypot(matrix.c, matrix.d) * 100;
    case P::Alpha: return colorTransform.am * 100;
    case P::Visible: return visible ? 1 : 0;
    case P::Width:
    case P::Height: {
        swf::Rect b = matrix.Apply(LocalBounds());
        if (b.Empty()) return 0;
        // Width and height measure the bounds after this button's matrix, in twips turned into
        // pixels.
        return (index == P::Width ? b.Width() : b.Height()) / kTwips;
    }
    // Rotation comes from the x column alone; any skew is ignored.
    case P::Rotation: return std::atan2(matrix.b, matrix.a) * 180 / M_PI;
    case P::HighQuality: return Context().QualityLevel() >= 2 ? 1 : 0;
    case P::Quality: return Context().QualityLevel();
    case P::FocusRect: return 1;
    case P::SoundBufTime: return 5;
    case P::XMouse: return PointerX();
    case P::YMouse: return PointerY();
    default: return 0;
    }
}

void ButtonObject::SetProperty(avm1::PropertyIndex index, double value) {
    using P = avm1::PropertyIndex;
    constexpr double kTwips = swf::kTwipsPerPixel;
    // NaN and infinities change nothing, not even scriptTransformed.
    if (!std::isfinite(value)) return;
    // Set before the switch, so even an unhandled property stops the timeline from moving the
    // button.
    scriptTransformed = true;
    // Scales the matrix's x column (horizontal) or y column to `scale`.
    auto rescale = [this](bool horizontal, double scale) {
        double& a = horizontal ? matrix.a : matrix.d;
        double& b = horizontal ? matrix.b : matrix.c;
        double current = std::hypot(a, b);
        // A zero-length column has no direction: it becomes (scale, 0).
        if (current == 0) {
            a = scale;
        } else {
            // Example: a = 0.6, b = 0.8 with scale 2 gives 1.2 and 1.6, so the direction is kept.
            a *= scale / current;
            b *= scale / current;
        }
    };
    switch (index) {
    // Pixels become twips truncated toward zero: 10.07 px at 20 twips per pixel is 201.4, stored
    // as 201.
    case P::X: matrix.tx = std::trunc(value * kTwips); break;
    case P::Y: matrix.ty = std::trunc(value * kTwips); break;
    case P::XScale: rescale(true, value / 100); break;
    case P::YScale: rescale(false, value / 100); break;
    case P::Alpha: colorTransform.am = value / 100; break;
    case P::Visible: visible = value != 0; break;
    case P::Rotation: {
        // Both column lengths are kept and the matrix is rebuilt as a pure rotation, so any skew
        // is lost.
        double sx = std::hypot(matrix.a, matrix.b), sy = std::hypot(matrix.c, matrix.d);
        double r = value * M_PI / 180;
        matrix.a = sx * std::cos(r);
        matrix.b = sx * std::sin(r);
        matrix.c = -sy * std::sin(r);
        matrix.d = sy * std::cos(r);
        break;
    }
    case P::Width:
    case P::Height: {
        swf::Rect own = LocalBounds();
        // Negative sizes and buttons that draw nothing leave the matrix unchanged.
        if (own.Empty() || value < 0) break;
        bool horizontal = index == P::Width;
        double extent = horizontal ? own.Width() : own.Height();
        // The scale is measured against unscaled bounds: own width 1000 twips set to 100 px (2000
        // twips) gives scale 2, whatever the current scale.
        if (extent > 0) rescale(horizontal, value * kTwips / extent);
        break;
    }
    default: break;
    }
}

}  // namespace flash
