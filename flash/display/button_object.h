#pragma once
// A button on the display list: shows the characters of its current state (up,
// over, down) and is hit where its hit-state characters are.
#include <map>
#include <memory>

#include "flash/characters/button.h"
#include "flash/display/display_object.h"

namespace flash {

class ButtonObject : public DisplayObject {
public:
    ButtonObject(DisplayContext& context, const ButtonDefinition& definition);
    ~ButtonObject() override;

    const ButtonDefinition& Definition() const { return definition_; }
    uint8_t State() const { return state_; }
    // Shows the characters of kButtonUp, kButtonOver or kButtonDown.
    void SetState(uint8_t state);
    // The characters of the shown state, by their depth in the button.
    const std::map<int, std::shared_ptr<DisplayObject>>& StateObjects() const { return objects_; }

    swf::Rect LocalBounds() const override;
    bool HitTestLocal(double x, double y) const override;
    void OnRemoved() override;

private:
    const ButtonDefinition& definition_;
    uint8_t state_ = 0;
    std::map<int, std::shared_ptr<DisplayObject>> objects_;
};

}  // namespace flash
