// Keyboard focus moved with the Tab key: the objects that take it, in the order
// scripts gave them (tabIndex) or, without one, in the order they appear on the stage.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "flash/avm1/vm.h"
#include "flash/display/movie_clip.h"
#include "flash/display/text_field.h"
#include "flash/limits.h"
#include "flash/movie_engine.h"

namespace flash {

namespace {

// Gives the script handle for movie clips and text fields and null for every other display type; a
// null here keeps an object out of the Tab order in CollectTabStops and out of focus moves.
avm1::DisplayHandle* HandleOf(DisplayObject& object) {
    if (object.Type() == DisplayType::MovieClip) return static_cast<MovieClip*>(&object);
    if (object.Type() == DisplayType::TextField) return static_cast<TextFieldObject*>(&object);
    return nullptr;
}

}  // namespace

// Appends the tab stops under clip depth by depth in the display list's own order, recursing into
// child clips up to limits::kMaxDisplayDepth levels. A removed or hidden child is skipped with
// everything inside it. The x and y of each stop are left at 0 here; TabOrder fills them in only
// when it sorts by position.
void MovieEngine::CollectTabStops(MovieClip& clip, std::vector<TabStop>& stops, int nesting) {
    if (nesting > limits::kMaxDisplayDepth) return;
    for (const auto& [depth, child] : clip.DisplayList()) {
        if (child->removed || !child->visible) continue;
        avm1::DisplayHandle* handle = HandleOf(*child);
        if (!handle) continue;
        avm1::Vm::TabSettings settings = vm_->ReadTabSettings(*handle);
        bool byDefault = false;
        if (child->Type() == DisplayType::TextField)
            byDefault = static_cast<TextFieldObject&>(*child).Settings().input;
        else
            byDefault = IsInteractiveClip(static_cast<MovieClip&>(*child));
        // A script's tabEnabled, when set, wins over the default: for example, a plain clip a
        // script marked enabled joins, and an input field a script marked disabled does not.
        if (settings.enabled.value_or(byDefault)) stops.push_back({child, settings.index});
        // Children are visited when tabChildren allows it, even if the clip itself is not a stop.
        if (child->Type() == DisplayType::MovieClip && settings.children)
            CollectTabStops(static_cast<MovieClip&>(*child), stops, nesting + 1);
    }
}

std::vector<std::shared_ptr<DisplayObject>> MovieEngine::TabOrder() {
    std::vector<TabStop> stops;
    // The root is never a stop itself, but its own tabChildren can shut out the whole stage.
    if (vm_->ReadTabSettings(*root_).children) CollectTabStops(*root_, stops, 0);
    bool custom =
        std::any_of(stops.begin(), stops.end(), [](const TabStop& s) { return s.index.has_value(); });
    // One indexed object is enough to switch the whole order to indices.
    if (custom) {
        // Only the objects given an index take part, lowest index first.
        std::erase_if(stops, [](const TabStop& s) { return !s.index; });
        // A stable sort keeps equal indices in the order they were collected.
        std::stable_sort(stops.begin(), stops.end(),
                         [](const TabStop& a, const TabStop& b) { return *a.index < *b.index; });
    } else {
        // Top to bottom, then left to right, by the top left corner of the bounds.
        for (TabStop& stop : stops) {
            swf::Rect bounds = stop.object->StageMatrix().Apply(stop.object->LocalBounds());
            // An object with empty bounds sorts as if it stood at the stage's top-left corner.
            stop.x = bounds.Empty() ? 0 : bounds.xMin;
            stop.y = bounds.Empty() ? 0 : bounds.yMin;
        }
        // For example, stops at (100, 50), (20, 50) and (300, 10) come out as (300, 10), (20, 50),
        // (100, 50).
        std::stable_sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
    }
    std::vector<std::shared_ptr<DisplayObject>> order;
    for (TabStop& stop : stops) order.push_back(std::move(stop.object));
    return order;
}

// Focus wraps around the ends of the order: with [A, B, C], Tab from C goes to A, and Shift+Tab
// from A goes to C. A focus that is missing, removed or not in the order counts as none, so Tab
// starts at the first object and Shift+Tab at the last.
void MovieEngine::MoveFocusByTab(bool backwards) {
    auto order = TabOrder();
    if (order.empty()) return;
    auto focus = focus_.lock();
    if (focus && focus->removed) focus.reset();
    auto at = std::find(order.begin(), order.end(), focus);
    std::shared_ptr<DisplayObject> next;
    if (at == order.end()) {
        next = backwards ? order.back() : order.front();
    } else if (backwards) {
        next = at == order.begin() ? order.back() : *(at - 1);
    } else {
        next = at + 1 == order.end() ? order.front() : *(at + 1);
    }
    // Every object in the order came through HandleOf, so the handle is found here.
    if (avm1::DisplayHandle* handle = HandleOf(*next)) vm_->SetFocus(handle, true);
}

std::optional<swf::Rect> MovieEngine::FocusFrameBox() {
    auto focus = focus_.lock();
    if (!focus || focus->removed || focus->Type() != DisplayType::MovieClip) return std::nullopt;
    // The clip's own _focusrect, when a script gave one, overrides the movie's switch.
    if (!static_cast<MovieClip&>(*focus).OwnFocusRect().value_or(vm_->FocusRectShown())) return std::nullopt;
    swf::Rect local = focus->LocalBounds();
    if (local.Empty()) return std::nullopt;
    // The box is taken to viewport pixels through the clip's stage matrix, then the
    // stage-to-viewport fit.
    swf::Rect view = (StageToViewport() * focus->StageMatrix()).Apply(local);
    // A transform can still flatten non-empty bounds to no area, for example at a zero scale.
    if (view.xMax <= view.xMin || view.yMax <= view.yMin) return std::nullopt;
    return view;
}

// Fills the box's outer rectangle and an inner one inset by kWidth on every side. Under the
// even-odd rule the inner one becomes a hole, leaving a frame.
void MovieEngine::DrawFocusRect(cairo_t* cr, const swf::Rect& box) {
    // Three pixels wide, inside the bounds.
    constexpr double kWidth = 3;
    double x0 = box.xMin, y0 = box.yMin, x1 = box.xMax, y1 = box.yMax;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 0);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    if (x1 - x0 > 2 * kWidth && y1 - y0 > 2 * kWidth)
        cairo_rectangle(cr, x1 - kWidth, y0 + kWidth, 2 * kWidth - (x1 - x0), (y1 - y0) - 2 * kWidth);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    // The restore keeps the yellow source and the fill rule from reaching later drawing.
    cairo_restore(cr);
}

TextFieldObject* MovieEngine::FocusedInputField() {
    auto focus = focus_.lock();
    if (!focus || focus->removed || focus->Type() != DisplayType::TextField) return nullptr;
    auto* field = static_cast<TextFieldObject*>(focus.get());
    return field->Settings().input ? field : nullptr;
}

std::shared_ptr<DisplayObject> MovieEngine::FindInputField(MovieClip& clip, double x, double y, int nesting) {
    if (nesting > limits::kMaxDisplayDepth) return nullptr;
    const auto& list = clip.DisplayList();
    // Walks the list from its end so later entries are tested first. Masks (clipDepth above 0) are
    // skipped.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& object = it->second;
        if (!object->visible || object->clipDepth > 0 || object->removed) continue;
        swf::Matrix inverse;
        // The point is carried into each object's own coordinates; an object whose matrix cannot
        // be inverted (zero scale) can't be hit.
        if (!object->matrix.Invert(inverse)) continue;
        double lx, ly;
        inverse.Apply(x, y, lx, ly);
        if (object->Type() == DisplayType::TextField) {
            if (static_cast<TextFieldObject&>(*object).Settings().input && object->HitTestLocal(lx, ly))
                return object;
        } else if (object->Type() == DisplayType::MovieClip) {
            // Only an input field ends the search; other content of a clip under the point lets
            // the search go on to the objects below.
            if (auto found = FindInputField(static_cast<MovieClip&>(*object), lx, ly, nesting + 1))
                return found;
        }
    }
    return nullptr;
}

void MovieEngine::TextInput(const std::string& text) {
    if (!root_) return;
    TextFieldObject* field = FocusedInputField();
    if (!field) return;
    // Control characters are keys, not text; both new-line forms become a paragraph end.
    std::string typed;
    // Bytes of 0x80 and above pass, so multi-byte UTF-8 stays whole. For example, "a\tb\n" becomes
    // "ab\r".
    for (char c : text) {
        if (c == '\n' || c == '\r')
            typed += '\r';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            typed += c;
    }
    if (typed.empty()) return;
    TypeIntoField(*field, typed);
    // Runs the queue at once, so what the typing queued runs before the call returns rather than
    // at the next frame.
    RunQueue();
}

void MovieEngine::EraseInFocusedField() {
    TextFieldObject* field = FocusedInputField();
    if (!field || field->Length() == 0) return;
    // Holds the field alive while the variable write and the onChanged handlers may remove it from
    // the stage.
    auto keep = field->shared_from_this();
    field->ReplaceText(field->Length() - 1, field->Length(), "");
    // The bound variable gets the field's HTML text, set on the clip that holds the field.
    const std::string& variable = field->Settings().variable;
    if (!variable.empty() && field->ParentClip())
        vm_->SetVariable(*field->ParentClip(), variable, field->HtmlText());
    if (!field->removed) vm_->BroadcastFieldEvent(*field, "onChanged");
}

}  // namespace flash
