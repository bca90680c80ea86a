#pragma once
// A text field on the display list (DefineEditText): its current text, which a
// bound variable may replace.
#include <string>

#include "flash/characters/edit_text.h"
#include "flash/display/display_object.h"

namespace flash {

class TextFieldObject : public DisplayObject {
public:
    TextFieldObject(DisplayContext& context, const EditTextDefinition& definition);

    const EditTextDefinition& Definition() const { return definition_; }
    // Plain text (a field's HTML is reduced to its text).
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // Whether the bound variable has been given the field's initial text.
    bool variableInitialised = false;
    // The frame drawn around and under the text; a field defined with a border starts
    // with both, in black on white. Scripts may change them.
    bool border = false;
    bool background = false;
    swf::Rgba borderColour{0, 0, 0, 255};
    swf::Rgba backgroundColour{255, 255, 255, 255};

    swf::Rect LocalBounds() const override { return definition_.bounds; }
    bool HitTestLocal(double x, double y) const override { return definition_.bounds.Contains(x, y); }

private:
    const EditTextDefinition& definition_;
    std::string text_;
};

}  // namespace flash
