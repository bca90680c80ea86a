#include "flash/characters/edit_text.h"

#include <algorithm>

#include "util/text_case.h"

namespace flash {
namespace {

enum EditTextFlags : uint16_t {
    // first byte
    kHasText = 0x0080,
    kWordWrap = 0x0040,
    kMultiline = 0x0020,
    kPassword = 0x0010,
    kReadOnly = 0x0008,
    kHasTextColor = 0x0004,
    kHasMaxLength = 0x0002,
    kHasFont = 0x0001,
    // second byte
    kHasFontClass = 0x8000,
    kAutoSize = 0x4000,
    kHasLayout = 0x2000,
    kNoSelect = 0x1000,
    kBorder = 0x0800,
    kWasStatic = 0x0400,
    kHtml = 0x0200,
    kUseOutlines = 0x0100,
};

}  // namespace

std::unique_ptr<EditTextDefinition> ReadDefineEditText(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    auto text = std::make_unique<EditTextDefinition>(in.U16());
    text->bounds = swf::ReadRect(in);
    uint16_t flags = uint16_t(in.U8());
    flags |= uint16_t(in.U8() << 8);
    text->wordWrap = flags & kWordWrap;
    text->multiline = flags & kMultiline;
    text->password = flags & kPassword;
    text->border = flags & kBorder;
    text->html = flags & kHtml;
    text->readOnly = flags & kReadOnly;
    text->noSelect = flags & kNoSelect;
    text->autoSize = flags & kAutoSize;
    text->useOutlines = flags & kUseOutlines;
    if (flags & kHasFont) text->fontId = in.U16();
    if (flags & kHasFontClass) in.String();
    if (flags & (kHasFont | kHasFontClass)) text->fontHeight = in.U16();
    if (flags & kHasTextColor) text->color = swf::ReadRgba(in);
    if (flags & kHasMaxLength) text->maxLength = in.U16();
    if (flags & kHasLayout) {
        text->align = static_cast<TextAlign>(std::min<int>(in.U8(), 3));
        text->leftMargin = in.U16();
        text->rightMargin = in.U16();
        text->indent = in.U16();
        text->leading = in.S16();
    }
    text->variableName = in.String();
    if (flags & kHasText) text->initialText = in.String();
    if (!in) return nullptr;
    return text;
}

uint16_t CsmTextSettingsTarget(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    return in.U16();
}

void ApplyCsmTextSettings(std::span<const uint8_t> body, EditTextDefinition& field) {
    swf::SwfReader in(body);
    in.U16();
    int flags = in.U8();  // UseFlashType:2, GridFit:3, reserved:3
    double thickness = in.Float();
    double sharpness = in.Float();
    if (!in) return;
    field.advancedAntiAlias = (flags >> 6) == 1;
    field.gridFit = std::min((flags >> 3) & 7, 2);
    field.thickness = thickness;
    field.sharpness = sharpness;
}

std::string PlainTextOfHtml(const std::string& html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            std::size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            std::string tag = LowerAscii(html.substr(i + 1, end - i - 1));
            if (tag == "br" || tag == "br/" || tag.rfind("br ", 0) == 0 || tag == "/p" || tag == "/li")
                out += '\n';
            i = end + 1;
        } else if (c == '&') {
            static const std::pair<const char*, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool matched = false;
            for (const auto& [entity, ch] : kEntities) {
                std::size_t n = std::char_traits<char>::length(entity);
                if (html.compare(i, n, entity) == 0) {
                    out += ch;
                    i += n;
                    matched = true;
                    break;
                }
            }
            if (!matched) out += html[i++];
        } else {
            out += html[i++];
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace flash
