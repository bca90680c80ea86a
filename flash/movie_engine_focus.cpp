// Keyboard focus moved with the Tab key: the objects that take it, in the order
// scripts gave them (tabIndex) or, without one, in the order they appear on the stage.
#include <algorithm>

#include "flash/avm1/vm.h"
#include "flash/display/movie_clip.h"
#include "flash/display/text_field.h"
#include "flash/limits.h"
#include "flash/movie_engine.h"

namespace flash {

namespace {

avm1::DisplayHandle* HandleOf(DisplayObject& object) {
    if (object.Type() == DisplayType::MovieClip) return static_cast<MovieClip*>(&object);
    if (object.Type() == DisplayType::TextField) return static_cast<TextFieldObject*>(&object);
    return nullptr;
}

}  // namespace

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
        if (settings.enabled.value_or(byDefault)) stops.push_back({child, settings.index});
        if (child->Type() == DisplayType::MovieClip && settings.children)
            CollectTabStops(static_cast<MovieClip&>(*child), stops, nesting + 1);
    }
}

std::vector<std::shared_ptr<DisplayObject>> MovieEngine::TabOrder() {
    std::vector<TabStop> stops;
    if (vm_->ReadTabSettings(*root_).children) CollectTabStops(*root_, stops, 0);
    bool custom =
        std::any_of(stops.begin(), stops.end(), [](const TabStop& s) { return s.index.has_value(); });
    if (custom) {
        // Only the objects given an index take part, lowest index first.
        std::erase_if(stops, [](const TabStop& s) { return !s.index; });
        std::stable_sort(stops.begin(), stops.end(),
                         [](const TabStop& a, const TabStop& b) { return *a.index < *b.index; });
    } else {
        // Top to bottom, then left to right, by the top left corner of the bounds.
        for (TabStop& stop : stops) {
            swf::Rect bounds = stop.object->StageMatrix().Apply(stop.object->LocalBounds());
            stop.x = bounds.Empty() ? 0 : bounds.xMin;
            stop.y = bounds.Empty() ? 0 : bounds.yMin;
        }
        std::stable_sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
    }
    std::vector<std::shared_ptr<DisplayObject>> order;
    for (TabStop& stop : stops) order.push_back(std::move(stop.object));
    return order;
}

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
    if (avm1::DisplayHandle* handle = HandleOf(*next)) vm_->SetFocus(handle, true);
}

}  // namespace flash
