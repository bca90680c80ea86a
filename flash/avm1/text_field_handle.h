#pragma once
// What the machine needs from a text field (DefineEditText or createTextField) to give
// scripts the TextField object. Text crosses in the movie's encoding; positions are in
// UTF-16 units.
#include <optional>
#include <string>

#include "flash/avm1/text_format.h"

namespace flash::avm1 {

enum class AutoSize { None, Left, Center, Right };

// The settings scripts read and write directly.
struct TextFieldSettings {
    bool html = false;
    bool wordWrap = false;
    bool multiline = false;
    bool border = false;
    bool background = false;
    uint32_t borderColor = 0x000000;
    uint32_t backgroundColor = 0xFFFFFF;
    bool selectable = true;
    bool input = false;  // type "input"; else "dynamic"
    bool password = false;
    bool embedFonts = false;
    bool condenseWhite = false;
    bool mouseWheelEnabled = true;
    int maxChars = 0;  // 0 or less: no limit
    std::optional<std::string> restrict;
    AutoSize autoSize = AutoSize::None;
    std::string variable;
    // How device text is smoothed: "normal" or "advanced", fitted to "none", "pixel" or
    // "subpixel", with the advanced smoothing's thickness and sharpness (kept as given).
    std::string antiAliasType = "normal";
    std::string gridFitType = "pixel";
    double thickness = 0;
    double sharpness = 0;
    std::optional<double> tabIndex;  // none: the field is not in the Tab order by index
};

class TextFieldHandle {
public:
    virtual ~TextFieldHandle() = default;

    virtual std::string Text() const = 0;
    // Replaces the whole text, in the new-text format.
    virtual void SetText(const std::string& text) = 0;
    virtual std::string HtmlText() const = 0;
    virtual void SetHtmlText(const std::string& html) = 0;
    virtual int Length() const = 0;
    virtual void ReplaceText(int begin, int end, const std::string& text) = 0;

    virtual TextFormat GetTextFormat(int begin, int end) const = 0;
    virtual void SetTextFormat(int begin, int end, const TextFormat& format) = 0;
    virtual TextFormat NewTextFormat() const = 0;
    virtual void SetNewTextFormat(const TextFormat& format) = 0;

    virtual const TextFieldSettings& Settings() const = 0;
    // Takes new settings; the field lays itself out again.
    virtual void SetSettings(const TextFieldSettings& settings) = 0;

    // Layout, in pixels and lines (lines counted from 1).
    virtual double TextWidth() = 0;
    virtual double TextHeight() = 0;
    virtual int Scroll() = 0;
    virtual int MaxScroll() = 0;
    virtual int BottomScroll() = 0;
    virtual void SetScroll(int line) = 0;
    virtual double HScroll() = 0;
    virtual double MaxHScroll() = 0;
    virtual void SetHScroll(double pixels) = 0;
};

}  // namespace flash::avm1
