#include "flash/display/text_field.h"

#include <algorithm>
#include <cmath>

#include "flash/characters/font.h"
#include "flash/display/display_context.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"

namespace flash {
namespace {

constexpr double kTwips = swf::kTwipsPerPixel;
// Text a field holds at most (units); longer text is cut.
constexpr size_t kMaxFieldLength = 1 << 20;

avm1::TextAlignSetting AlignOf(TextAlign align) {
    switch (align) {
    case TextAlign::Right: return avm1::TextAlignSetting::Right;
    case TextAlign::Center: return avm1::TextAlignSetting::Center;
    case TextAlign::Justify: return avm1::TextAlignSetting::Justify;
    default: return avm1::TextAlignSetting::Left;
    }
}

uint32_t Rgb(const swf::Rgba& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// Whether `restrict` lets the character in: a list of characters and ranges ("a-z"),
// "^" switching to characters left out, "\\" quoting the next one.
bool Allowed(const std::optional<std::string>& restrict, char16_t c) {
    if (!restrict) return true;
    const std::string& r = * restrict;
    if (r.empty()) return false;
    bool allowed = false, including = true;
    if (r[0] == '^') allowed = true;
    for (size_t i = 0; i < r.size(); ++i) {
        char ch = r[i];
        if (ch == '^') {
            including = !including;
            continue;
        }
        if (ch == '\\' && i + 1 < r.size()) ch = r[++i];
        unsigned char from = static_cast<unsigned char>(ch), to = from;
        if (i + 2 < r.size() && r[i + 1] == '-') {
            to = static_cast<unsigned char>(r[i + 2]);
            i += 2;
        }
        if (c >= from && c <= to) allowed = including;
    }
    return allowed;
}

}  // namespace

TextFieldObject::TextFieldObject(DisplayContext& context, const EditTextDefinition& definition)
    : DisplayObject(DisplayType::TextField, context, &definition),
      definition_(definition),
      bounds_(definition.bounds) {
    if (definition.fontId) {
        const Character* c = Movie().Find(definition.fontId);
        if (c && c->Kind() == CharacterKind::Font) font_ = static_cast<const FontDefinition*>(c);
    }
    newFormat_ = DefaultCharFormat();
    if (font_ && !font_->name.empty()) newFormat_.font = font_->name;
    newFormat_.size = definition.fontHeight / kTwips;
    newFormat_.color = Rgb(definition.color);
    newFormat_.align = AlignOf(definition.align);
    newFormat_.leftMargin = definition.leftMargin / kTwips;
    newFormat_.rightMargin = definition.rightMargin / kTwips;
    newFormat_.indent = definition.indent / kTwips;
    newFormat_.leading = definition.leading / kTwips;
    settings_.html = definition.html;
    settings_.wordWrap = definition.wordWrap;
    settings_.multiline = definition.multiline;
    settings_.password = definition.password;
    settings_.border = settings_.background = definition.border;
    settings_.selectable = !definition.noSelect;
    settings_.input = !definition.readOnly;
    settings_.embedFonts = definition.useOutlines;
    settings_.maxChars = definition.maxLength;
    settings_.autoSize = definition.autoSize ? avm1::AutoSize::Left : avm1::AutoSize::None;
    settings_.variable = definition.variableName;
    fieldFormat_ = newFormat_;
    settings_.antiAliasType = definition.advancedAntiAlias ? "advanced" : "normal";
    settings_.gridFitType = definition.gridFit == 0 ? "none" : definition.gridFit == 2 ? "subpixel" : "pixel";
    settings_.thickness = definition.thickness;
    settings_.sharpness = definition.sharpness;
    if (definition.html)
        SetHtmlText(definition.initialText);
    else
        SetText(definition.initialText);
}

TextFieldObject::TextFieldObject(DisplayContext& context, const swf::Rect& bounds)
    : TextFieldObject(context, std::make_unique<EditTextDefinition>(0)) {
    bounds_ = bounds;
}

TextFieldObject::TextFieldObject(DisplayContext& context, std::unique_ptr<EditTextDefinition> own)
    : DisplayObject(DisplayType::TextField, context, own.get()),
      ownDefinition_(std::move(own)),
      definition_(*ownDefinition_),
      bounds_(definition_.bounds) {
    // A script's field is dynamic text in the default format, with no border.
    ownDefinition_->readOnly = true;
    newFormat_ = fieldFormat_ = DefaultCharFormat();
    settings_.input = false;
}

TextFieldObject::~TextFieldObject() = default;

bool TextFieldObject::Utf8() const { return Movie().Version() >= 6; }

void TextFieldObject::Changed() {
    // Laid out again when next measured (at once when the bounds follow the text).
    layout_.reset();
    if (settings_.autoSize != avm1::AutoSize::None) FitToText();
}

GlyphMetrics TextFieldObject::Measure(const CharFormat& format, char32_t c) const {
    if (font_ && settings_.embedFonts && !font_->advances.empty() && format.font == font_->name) {
        double size = format.size.value_or(12);
        double scale = size / font_->emSize;
        GlyphMetrics m;
        auto it = std::find(font_->codes.begin(), font_->codes.end(), uint16_t(c));
        size_t index = size_t(it - font_->codes.begin());
        if (it != font_->codes.end() && index < font_->advances.size())
            m.advance = font_->advances[index] * scale;
        m.ascent = font_->ascent * scale;
        m.descent = font_->descent * scale;
        return m;
    }
    return DeviceGlyphMetrics(format, c);
}

const FieldLayout& TextFieldObject::Layout() {
    if (!layout_) {
        double wrapWidth = bounds_.Width() / kTwips - 2 * kFieldGutter;
        bool wrap = settings_.wordWrap;
        // A password shows one asterisk per character.
        FormattedText shown;
        const FormattedText* text = &document_;
        if (settings_.password) {
            shown = document_.Masked(u'*');
            text = &shown;
        }
        layout_ = LayOutField(*text, wrap, wrapWidth,
                              [this](const CharFormat& f, char32_t c) { return Measure(f, c); });
    }
    return *layout_;
}

void TextFieldObject::FitToText() {
    const FieldLayout& layout = Layout();
    double width = (layout.textWidth + 2 * kFieldGutter) * kTwips;
    double height = (layout.textHeight + 2 * kFieldGutter) * kTwips;
    if (!settings_.wordWrap) {
        switch (settings_.autoSize) {
        case avm1::AutoSize::Left: bounds_.xMax = bounds_.xMin + width; break;
        case avm1::AutoSize::Right: bounds_.xMin = bounds_.xMax - width; break;
        case avm1::AutoSize::Center: {
            double middle = (bounds_.xMin + bounds_.xMax) / 2;
            bounds_.xMin = middle - width / 2;
            bounds_.xMax = middle + width / 2;
            break;
        }
        case avm1::AutoSize::None: break;
        }
    }
    bounds_.yMax = bounds_.yMin + height;
}

int TextFieldObject::LinesThatFit(size_t first) {
    const FieldLayout& layout = Layout();
    if (first >= layout.lines.size()) return 0;
    double room = bounds_.Height() / kTwips - 2 * kFieldGutter;
    double top = layout.lines[first].top;
    int n = 0;
    for (size_t i = first; i < layout.lines.size(); ++i) {
        const LaidLine& line = layout.lines[i];
        if (n > 0 && line.top + line.ascent + line.descent - top > room) break;
        ++n;
    }
    return n;
}

int TextFieldObject::MaxScroll() {
    const FieldLayout& layout = Layout();
    int count = int(layout.lines.size());
    // The highest first line that still shows the last line fully.
    double room = bounds_.Height() / kTwips - 2 * kFieldGutter;
    int first = count;
    while (first > 1) {
        const LaidLine& last = layout.lines[count - 1];
        double span = last.top + last.ascent + last.descent - layout.lines[first - 2].top;
        if (span > room) break;
        --first;
    }
    return std::max(1, first);
}

int TextFieldObject::Scroll() { return std::clamp(scroll_, 1, MaxScroll()); }

int TextFieldObject::BottomScroll() { return Scroll() + std::max(1, LinesThatFit(size_t(Scroll() - 1))) - 1; }

void TextFieldObject::SetScroll(int line) { scroll_ = std::clamp(line, 1, MaxScroll()); }

double TextFieldObject::MaxHScroll() {
    double inner = bounds_.Width() / kTwips - 2 * kFieldGutter;
    return std::max(0.0, std::round(Layout().textWidth - inner));
}

void TextFieldObject::SetHScroll(double pixels) { hscroll_ = std::clamp(pixels, 0.0, MaxHScroll()); }

// --- text -------------------------------------------------------------------------

std::string TextFieldObject::Text() const { return TextOfUnits(document_.Text(), Utf8()); }

void TextFieldObject::SetText(const std::string& text) {
    std::u16string units = UnitsOfText(text, Utf8());
    if (units.size() > kMaxFieldLength) units.resize(kMaxFieldLength);
    // The whole text is new text, in the new-text format.
    document_.Replace(0, document_.Length(), units, newFormat_);
    Changed();
}

std::string TextFieldObject::HtmlText() const {
    if (!settings_.html) return Text();
    return WriteHtml(document_, Utf8(), newFormat_);
}

void TextFieldObject::SetHtmlText(const std::string& html) {
    if (!settings_.html) {
        SetText(html);
        return;
    }
    // Before version 8 HTML starts from the field's own format, not the new-text format.
    // Paragraphs are left-aligned unless the HTML says otherwise.
    CharFormat base = SwfVersion() >= 8 ? newFormat_ : fieldFormat_;
    base.align = avm1::TextAlignSetting::Left;
    // Text set later continues in the format in force where the HTML ended.
    document_ = ParseHtml(html, Utf8(), base, settings_.condenseWhite, &newFormat_, SwfVersion() < 7);
    if (document_.Length() > kMaxFieldLength)
        document_.Replace(kMaxFieldLength, document_.Length(), u"", newFormat_);
    Changed();
}

void TextFieldObject::ReplaceText(int begin, int end, const std::string& text) {
    int length = Length();
    if (begin < 0 || end < begin) return;
    begin = std::min(begin, length);
    end = std::min(end, length);
    std::u16string units = UnitsOfText(text, Utf8());
    if (document_.Length() - size_t(end - begin) + units.size() > kMaxFieldLength) return;
    CharFormat format = begin < length ? document_.FormatAt(begin)
                        : length > 0   ? document_.FormatAt(length - 1)
                                       : newFormat_;
    document_.Replace(size_t(begin), size_t(end), units, format);
    Changed();
}

void TextFieldObject::InsertTyped(const std::string& text) {
    std::u16string units = UnitsOfText(text, Utf8()), kept;
    for (char16_t c : units) {
        if (c == u'\r' && !settings_.multiline) continue;
        if (c != u'\r' && !Allowed(settings_.restrict, c)) continue;
        if (settings_.maxChars > 0 && document_.Length() + kept.size() >= size_t(settings_.maxChars)) break;
        kept += c;
    }
    if (kept.empty() || document_.Length() + kept.size() > kMaxFieldLength) return;
    document_.Replace(document_.Length(), document_.Length(), kept, newFormat_);
    Changed();
}

avm1::TextFormat TextFieldObject::GetTextFormat(int begin, int end) const {
    int length = Length();
    begin = std::clamp(begin, 0, length);
    end = std::clamp(end, begin, length);
    return document_.FormatOf(size_t(begin), size_t(end));
}

void TextFieldObject::SetTextFormat(int begin, int end, const avm1::TextFormat& format) {
    int length = Length();
    begin = std::clamp(begin, 0, length);
    end = std::clamp(end, begin, length);
    document_.ApplyFormat(size_t(begin), size_t(end), format);
    Changed();
}

void TextFieldObject::SetNewTextFormat(const avm1::TextFormat& format) { newFormat_.Merge(format); }

void TextFieldObject::SetSettings(const avm1::TextFieldSettings& settings) {
    settings_ = settings;
    Changed();
}

// --- display handle -------------------------------------------------------------------

std::string TextFieldObject::DotPath() const {
    return ParentClip() ? ParentClip()->DotPath() + "." + name : name;
}

std::string TextFieldObject::TargetPath() const {
    if (!ParentClip()) return name;
    std::string parent = ParentClip()->TargetPath();
    return (parent == "/" ? "" : parent) + "/" + name;
}

avm1::DisplayHandle* TextFieldObject::Parent() { return ParentClip(); }

int TextFieldObject::SwfVersion() const { return Movie().Version(); }

double TextFieldObject::GetProperty(avm1::PropertyIndex index) const {
    using P = avm1::PropertyIndex;
    switch (index) {
    case P::X: return matrix.tx / kTwips;
    case P::Y: return matrix.ty / kTwips;
    case P::XScale: return std::hypot(matrix.a, matrix.b) * 100;
    case P::YScale: return std::hypot(matrix.c, matrix.d) * 100;
    case P::Alpha: return colorTransform.am * 100;
    case P::Visible: return visible ? 1 : 0;
    case P::Width:
    case P::Height: {
        swf::Rect b = matrix.Apply(bounds_);
        if (b.Empty()) return 0;
        return (index == P::Width ? b.Width() : b.Height()) / kTwips;
    }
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

void TextFieldObject::SetProperty(avm1::PropertyIndex index, double value) {
    using P = avm1::PropertyIndex;
    if (!std::isfinite(value)) return;
    scriptTransformed = true;
    switch (index) {
    case P::X: matrix.tx = value * kTwips; break;
    case P::Y: matrix.ty = value * kTwips; break;
    case P::XScale:
    case P::YScale: {
        double& a = index == P::XScale ? matrix.a : matrix.d;
        double& b = index == P::XScale ? matrix.b : matrix.c;
        double current = std::hypot(a, b);
        if (current == 0) {
            a = value / 100;
        } else {
            a *= value / 100 / current;
            b *= value / 100 / current;
        }
        break;
    }
    case P::Alpha: colorTransform.am = value / 100; break;
    case P::Visible: visible = value != 0; break;
    case P::Rotation: {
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
        // A field's size is its bounds, not a scale.
        double scale = index == P::Width ? std::hypot(matrix.a, matrix.b) : std::hypot(matrix.c, matrix.d);
        if (scale == 0 || value < 0) break;
        double twips = value * kTwips / scale;
        if (index == P::Width)
            bounds_.xMax = bounds_.xMin + twips;
        else
            bounds_.yMax = bounds_.yMin + twips;
        layout_.reset();
        break;
    }
    default: break;
    }
}

bool TextFieldObject::RemoveMovieClip() {
    MovieClip* parent = ParentClip();
    if (!parent || !RemovableDepth(depth) || parent->ChildAt(depth) != this) return false;
    parent->RemoveChild(depth, false);
    return true;
}

}  // namespace flash
