#pragma once
// How the script machine refers to display objects it does not own. A display handle
// and every reference to it share one anchor; the display list marks the anchor when
// the clip leaves the list, and the handle clears it when it is destroyed. A reference
// looks at the anchor on each use, so it never reaches a clip that is gone, and the
// machine never has to be told who still points at a clip.
#include <memory>

namespace flash::avm1 {

class DisplayHandle;

struct ClipAnchor {
    DisplayHandle* clip = nullptr;  // null once the handle is destroyed
    bool listed = true;             // false once the clip left the display list
};

class ClipRef {
public:
    ClipRef() = default;
    explicit ClipRef(std::shared_ptr<const ClipAnchor> anchor) : anchor_(std::move(anchor)) {}

    // The clip while it is on the display list; null once it was removed or destroyed.
    DisplayHandle* Get() const { return anchor_ && anchor_->listed ? anchor_->clip : nullptr; }
    // The clip while it exists, on the list or already taken off it.
    DisplayHandle* Existing() const { return anchor_ ? anchor_->clip : nullptr; }

private:
    std::shared_ptr<const ClipAnchor> anchor_;
};

}  // namespace flash::avm1
