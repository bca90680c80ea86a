#pragma once
// DefineEditText: a text field (dynamic or input text), possibly bound to a variable.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "flash/characters/character.h"
#include "flash/swf/records.h"

namespace flash {

enum class TextAlign { Left = 0, Right = 1, Center = 2, Justify = 3 };

class EditTextDefinition : public Character {
public:
    explicit EditTextDefinition(uint16_t id) : Character(id, CharacterKind::EditText) {}
    swf::Rect bounds;
    bool wordWrap = false;
    bool multiline = false;
    bool password = false;
    bool border = false;
    bool html = false;
    bool readOnly = false;
    bool noSelect = false;
    bool autoSize = false;
    int maxLength = 0;         // 0: none
    bool useOutlines = false;  // draw with the embedded font's glyphs
    uint16_t fontId = 0;       // 0: a device font
    double fontHeight = 240;   // twips
    swf::Rgba color{0, 0, 0, 255};
    TextAlign align = TextAlign::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
    std::string variableName;
    std::string initialText;
    // CSMTextSettings, when the movie has them for this field.
    bool advancedAntiAlias = false;
    int gridFit = 1;  // 0: none, 1: pixel, 2: subpixel
    double thickness = 0, sharpness = 0;
};

// CSMTextSettings: the id of the field (or static text) it is for, and its settings
// applied to that field.
uint16_t CsmTextSettingsTarget(std::span<const uint8_t> body);
void ApplyCsmTextSettings(std::span<const uint8_t> body, EditTextDefinition& field);

std::unique_ptr<EditTextDefinition> ReadDefineEditText(std::span<const uint8_t> body);

// The plain text of a field's HTML: tags dropped, paragraph and line breaks kept as
// "\n", the five character entities decoded.
std::string PlainTextOfHtml(const std::string& html);

}  // namespace flash
