#include "flash/display/text_field.h"

namespace flash {

TextFieldObject::TextFieldObject(DisplayContext& context, const EditTextDefinition& definition)
    : DisplayObject(DisplayType::TextField, context, &definition),
      definition_(definition),
      border(definition.border),
      background(definition.border) {
    SetText(definition.initialText);
}

void TextFieldObject::SetText(const std::string& text) {
    text_ = definition_.html ? PlainTextOfHtml(text) : text;
}

}  // namespace flash
