#pragma once
// A text field on the display list (DefineEditText, or createTextField from a script):
// its formatted text, settings and bounds, which scripts reach as a TextField object.
#include <memory>
#include <optional>
#include <string>

#include "flash/avm1/display_handle.h"
#include "flash/avm1/text_field_handle.h"
#include "flash/characters/edit_text.h"
#include "flash/characters/field_layout.h"
#include "flash/characters/formatted_text.h"
#include "flash/display/display_object.h"

namespace flash {

class FontDefinition;

class TextFieldObject : public DisplayObject, public avm1::DisplayHandle, public avm1::TextFieldHandle {
public:
    TextFieldObject(DisplayContext& context, const EditTextDefinition& definition);
    // A field made by a script: its own definition, with these bounds (twips).
    TextFieldObject(DisplayContext& context, const swf::Rect& bounds);
    ~TextFieldObject() override;

    const EditTextDefinition& Definition() const { return definition_; }
    // Bounds in the field's own space, twips; autoSize and _width/_height change them.
    const swf::Rect& Bounds() const { return bounds_; }
    const FormattedText& Document() const { return document_; }
    // Lines of the current text (laid out again when text, format or size changed).
    const FieldLayout& Layout();
    // The embedded font the field was defined with, if any.
    const FontDefinition* DefinedFont() const { return font_; }
    // Whether the bound variable has been given the field's initial text.
    bool variableInitialised = false;

    // Characters a typed key adds at the end, within maxChars and restrict.
    void InsertTyped(const std::string& text);

    swf::Rect LocalBounds() const override { return bounds_; }
    bool HitTestLocal(double x, double y) const override { return bounds_.Contains(x, y); }

    // --- avm1::DisplayHandle ---
    std::string Name() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }
    std::string DotPath() const override;
    std::string TargetPath() const override;
    avm1::DisplayHandle* Parent() override;
    avm1::DisplayHandle* ChildByName(const std::string&, bool) override { return nullptr; }
    bool IsMovieClip() const override { return false; }
    std::string Url() const override { return MovieUrl(); }
    avm1::Object* ScriptObject() const override { return scriptObject_; }
    void SetScriptObject(avm1::Object* object) override { scriptObject_ = object; }
    double GetProperty(avm1::PropertyIndex index) const override;
    void SetProperty(avm1::PropertyIndex index, double value) override;
    int CurrentFrame() const override { return 0; }
    int TotalFrames() const override { return 0; }
    void GotoFrame(int, bool) override {}
    bool GotoLabel(const std::string&, bool) override { return false; }
    void Play() override {}
    void Stop() override {}
    void NextFrame() override {}
    void PrevFrame() override {}
    bool RemoveMovieClip() override;
    int GetDepth() const override { return depth - kScriptDepthOffset; }
    int SwfVersion() const override;
    avm1::TextFieldHandle* AsTextField() override { return this; }

    // --- avm1::TextFieldHandle ---
    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::string HtmlText() const override;
    void SetHtmlText(const std::string& html) override;
    int Length() const override { return int(document_.Length()); }
    void ReplaceText(int begin, int end, const std::string& text) override;
    avm1::TextFormat GetTextFormat(int begin, int end) const override;
    void SetTextFormat(int begin, int end, const avm1::TextFormat& format) override;
    avm1::TextFormat NewTextFormat() const override { return newFormat_; }
    void SetNewTextFormat(const avm1::TextFormat& format) override;
    const avm1::TextFieldSettings& Settings() const override { return settings_; }
    void SetSettings(const avm1::TextFieldSettings& settings) override;
    double TextWidth() override { return Layout().textWidth; }
    double TextHeight() override { return Layout().textHeight; }
    int Scroll() override;
    int MaxScroll() override;
    int BottomScroll() override;
    void SetScroll(int line) override;
    double HScroll() override { return hscroll_; }
    double MaxHScroll() override;
    void SetHScroll(double pixels) override;

private:
    TextFieldObject(DisplayContext& context, std::unique_ptr<EditTextDefinition> own);
    bool Utf8() const;
    void Changed();
    // autoSize: the bounds follow the text.
    void FitToText();
    GlyphMetrics Measure(const CharFormat& format, char32_t c) const;
    // Lines that fit in the field's height from line `first` (0-based) on.
    int LinesThatFit(size_t first);

    std::unique_ptr<EditTextDefinition> ownDefinition_;
    const EditTextDefinition& definition_;
    const FontDefinition* font_ = nullptr;
    swf::Rect bounds_;
    FormattedText document_;
    CharFormat newFormat_;
    CharFormat fieldFormat_;  // the format the field was made with
    avm1::TextFieldSettings settings_;
    std::optional<FieldLayout> layout_;
    int scroll_ = 1;
    double hscroll_ = 0;
    avm1::Object* scriptObject_ = nullptr;
};

}  // namespace flash
