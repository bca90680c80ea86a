#include "flash/characters/formatted_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "util/code_page.h"
#include "util/text_case.h"
#include "util/utf8.h"

namespace flash {
namespace {

constexpr char16_t kParagraphEnd = u'\r';
// Deeper nesting of format tags is read as text of the innermost one.
constexpr size_t kMaxTagNesting = 64;

bool IsParagraphSetting(const avm1::TextFormat& f) {
    return f.align || f.leftMargin || f.rightMargin || f.indent || f.blockIndent || f.leading || f.bullet ||
           f.tabStops;
}

// The paragraph settings of `from` onto `to`; the character settings onto `chars`.
void SplitSettings(const avm1::TextFormat& all, avm1::TextFormat& paragraph, avm1::TextFormat& chars) {
    paragraph.align = all.align;
    paragraph.leftMargin = all.leftMargin;
    paragraph.rightMargin = all.rightMargin;
    paragraph.indent = all.indent;
    paragraph.blockIndent = all.blockIndent;
    paragraph.leading = all.leading;
    paragraph.bullet = all.bullet;
    paragraph.tabStops = all.tabStops;
    chars = all;
    chars.align.reset();
    chars.leftMargin.reset();
    chars.rightMargin.reset();
    chars.indent.reset();
    chars.blockIndent.reset();
    chars.leading.reset();
    chars.bullet.reset();
    chars.tabStops.reset();
}

template <typename T>
void KeepIfSame(std::optional<T>& acc, const std::optional<T>& v) {
    if (acc && acc != v) acc.reset();
}

}  // namespace

CharFormat DefaultCharFormat() {
    CharFormat f;
    f.font = "Times New Roman";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = false;
    f.url = f.target = "";
    f.align = avm1::TextAlignSetting::Left;
    f.leftMargin = f.rightMargin = f.indent = f.blockIndent = f.leading = 0;
    f.letterSpacing = 0;
    f.kerning = false;
    f.bullet = false;
    f.tabStops = std::vector<double>{};
    return f;
}

uint32_t FormattedText::Intern(const CharFormat& format) {
    // Runs of text share a format: the last one asked for comes first.
    if (lastInterned_ < formats_.size() && formats_[lastInterned_] == format) return lastInterned_;
    lastInterned_ = InternNew(format);
    return lastInterned_;
}

uint32_t FormattedText::InternNew(const CharFormat& format) {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i] == format) return uint32_t(i);
    // Formats no unit uses any more are dropped before the table grows.
    if (formats_.size() >= 64) {
        std::vector<uint32_t> remap(formats_.size(), UINT32_MAX);
        std::vector<CharFormat> kept;
        for (uint32_t& f : formatOf_) {
            if (remap[f] == UINT32_MAX) {
                remap[f] = uint32_t(kept.size());
                kept.push_back(formats_[f]);
            }
            f = remap[f];
        }
        formats_ = std::move(kept);
        for (size_t i = 0; i < formats_.size(); ++i)
            if (formats_[i] == format) return uint32_t(i);
    }
    formats_.push_back(format);
    return uint32_t(formats_.size() - 1);
}

void FormattedText::Replace(size_t begin, size_t end, const std::u16string& text, const CharFormat& format) {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    uint32_t f = Intern(format);
    text_.replace(begin, end - begin, text);
    formatOf_.erase(formatOf_.begin() + begin, formatOf_.begin() + end);
    formatOf_.insert(formatOf_.begin() + begin, text.size(), f);
}

FormattedText FormattedText::Masked(char16_t mask) const {
    FormattedText copy = *this;
    for (char16_t& c : copy.text_)
        if (c != kParagraphEnd) c = mask;
    return copy;
}

std::pair<size_t, size_t> FormattedText::ParagraphAround(size_t i) const {
    i = std::min(i, text_.size());
    size_t begin = i;
    while (begin > 0 && text_[begin - 1] != kParagraphEnd) --begin;
    size_t end = text_.find(kParagraphEnd, i);
    return {begin, end == std::u16string::npos ? text_.size() : end};
}

void FormattedText::ApplyFormat(size_t begin, size_t end, const avm1::TextFormat& partial) {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    avm1::TextFormat paragraph, chars;
    SplitSettings(partial, paragraph, chars);
    auto apply = [&](size_t from, size_t to, const avm1::TextFormat& settings) {
        for (size_t i = from; i < to; ++i) {
            CharFormat f = FormatAt(i);
            f.Merge(settings);
            formatOf_[i] = Intern(f);
        }
    };
    apply(begin, end, chars);
    if (IsParagraphSetting(paragraph)) {
        size_t from = ParagraphAround(begin).first;
        size_t to = end > begin ? ParagraphAround(end - 1).second : ParagraphAround(begin).second;
        // The paragraph's "\r" carries its settings too.
        apply(from, std::min(text_.size(), to + 1), paragraph);
    }
}

avm1::TextFormat FormattedText::FormatOf(size_t begin, size_t end) const {
    begin = std::min(begin, text_.size());
    end = std::clamp(end, begin, text_.size());
    if (begin == end) return {};
    avm1::TextFormat acc = FormatAt(begin);
    for (size_t i = begin + 1; i < end; ++i) {
        const CharFormat& f = FormatAt(i);
        KeepIfSame(acc.font, f.font);
        KeepIfSame(acc.size, f.size);
        KeepIfSame(acc.color, f.color);
        KeepIfSame(acc.bold, f.bold);
        KeepIfSame(acc.italic, f.italic);
        KeepIfSame(acc.underline, f.underline);
        KeepIfSame(acc.url, f.url);
        KeepIfSame(acc.target, f.target);
        KeepIfSame(acc.align, f.align);
        KeepIfSame(acc.leftMargin, f.leftMargin);
        KeepIfSame(acc.rightMargin, f.rightMargin);
        KeepIfSame(acc.indent, f.indent);
        KeepIfSame(acc.blockIndent, f.blockIndent);
        KeepIfSame(acc.leading, f.leading);
        KeepIfSame(acc.letterSpacing, f.letterSpacing);
        KeepIfSame(acc.kerning, f.kerning);
        KeepIfSame(acc.bullet, f.bullet);
        KeepIfSame(acc.tabStops, f.tabStops);
    }
    return acc;
}

// --- encodings ----------------------------------------------------------------------

std::u16string UnitsOfText(const std::string& text, bool utf8) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        if (utf8) {
            size_t n = DecodeUtf8(text, i, c);
            if (n == 0) {
                c = static_cast<unsigned char>(text[i]);
                n = 1;
            }
            i += n;
        } else {
            c = AnsiCharacter(static_cast<unsigned char>(text[i++]));
        }
        if (c == U'\n') c = kParagraphEnd;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string TextOfUnits(const std::u16string& units, bool utf8) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (utf8) {
            AppendUtf8(out, c);
        } else {
            int byte = AnsiByte(c);
            out += byte < 0 ? '?' : char(byte);
        }
    }
    return out;
}

// --- reading HTML ---------------------------------------------------------------------

namespace {

struct Tag {
    std::string name;                                             // lower case, "/p" for a closing tag
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case

    const std::string* Attribute(const char* n) const {
        for (const auto& [k, v] : attributes)
            if (k == n) return &v;
        return nullptr;
    }
};

// The tag that starts at html[pos] ('<'); pos moves past its '>'. False when the
// text ends before the tag does.
bool ReadTag(const std::string& html, size_t& pos, Tag& tag) {
    size_t end = html.find('>', pos);
    if (end == std::string::npos) return false;
    std::string body = html.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    skipSpace();
    size_t nameStart = i;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/') ++i;
    if (i == nameStart && i < body.size() && body[i] == '/') {
        ++i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    }
    tag.name = LowerAscii(body.substr(nameStart, i - nameStart));
    tag.attributes.clear();
    while (i < body.size()) {
        skipSpace();
        size_t keyStart = i;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string key = LowerAscii(body.substr(keyStart, i - keyStart));
        skipSpace();
        if (i >= body.size() || body[i] != '=') {
            if (key.empty()) ++i;
            continue;
        }
        ++i;
        skipSpace();
        std::string value;
        if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
            char quote = body[i++];
            size_t close = body.find(quote, i);
            if (close == std::string::npos) close = body.size();
            value = body.substr(i, close - i);
            i = std::min(body.size(), close + 1);
        } else {
            size_t valueStart = i;
            while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
            value = body.substr(valueStart, i - valueStart);
        }
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

// The character an entity at html[pos] ('&') stands for; pos moves past it. A '&'
// that starts no known entity is itself.
char32_t ReadEntity(const std::string& html, size_t& pos) {
    size_t end = html.find(';', pos);
    if (end != std::string::npos && end - pos <= 10) {
        std::string name = html.substr(pos + 1, end - pos - 1);
        static const std::pair<const char*, char32_t> kNamed[] = {
            {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
        for (const auto& [n, c] : kNamed) {
            if (name == n) {
                pos = end + 1;
                return c;
            }
        }
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            const char* digits = name.c_str() + (hex ? 2 : 1);
            char* stop = nullptr;
            unsigned long v = std::strtoul(digits, &stop, hex ? 16 : 10);
            if (stop && *stop == 0 && *digits && v > 0 && v <= 0x10FFFF) {
                pos = end + 1;
                return char32_t(v);
            }
        }
    }
    ++pos;
    return U'&';
}

double NumberAttribute(const std::string& v, double fallback) {
    char* stop = nullptr;
    double n = std::strtod(v.c_str(), &stop);
    return stop != v.c_str() && std::isfinite(n) ? n : fallback;
}

// FONT's SIZE: a number of pixels, or +n/-n relative to the size in force.
double FontSize(const std::string& v, double current) {
    double n = NumberAttribute(v, current);
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) return std::max(0.0, current + n);
    return n;
}

// FONT's COLOR: "#" and hex digits (white space between them is skipped), read up to
// the first other character; the last six digits count. No digits: no colour.
std::optional<uint32_t> ColorAttribute(const std::string& v) {
    if (v.empty() || v[0] != '#') return std::nullopt;
    size_t i = 1;
    while (i < v.size() && std::isspace(static_cast<unsigned char>(v[i]))) ++i;
    uint32_t n = 0;
    size_t digits = 0;
    for (; i < v.size() && std::isxdigit(static_cast<unsigned char>(v[i])); ++i, ++digits) {
        char c = v[i];
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        n = n << 4 | uint32_t(d);
    }
    if (digits == 0) return std::nullopt;
    return n & 0xFFFFFF;
}

class HtmlReader {
public:
    HtmlReader(bool utf8, const CharFormat& base, bool condenseWhite, bool oldBreaks)
        : utf8_(utf8), condenseWhite_(condenseWhite), oldBreaks_(oldBreaks) {
        stack_.push_back({"", base});
    }

    FormattedText Read(const std::string& html) {
        for (size_t i = 0; i < html.size();) {
            char c = html[i];
            if (html.compare(i, 4, "<!--") == 0) {
                // A comment runs to "-->", or to the end when that never comes.
                size_t end = html.find("-->", i + 4);
                if (end == std::string::npos) break;
                i = end + 3;
            } else if (c == '<') {
                Tag tag;
                if (!ReadTag(html, i, tag)) break;
                OnTag(tag);
            } else if (c == '&') {
                Put(ReadEntity(html, i));
            } else {
                char32_t code = 0;
                if (utf8_) {
                    size_t n = DecodeUtf8(html, i, code);
                    if (n == 0) {
                        code = static_cast<unsigned char>(html[i]);
                        n = 1;
                    }
                    i += n;
                } else {
                    code = AnsiCharacter(static_cast<unsigned char>(html[i++]));
                }
                Put(code);
            }
        }
        return std::move(out_);
    }

    // The format in force where the HTML ended (tags left open included).
    const CharFormat& EndFormat() const { return stack_.back().format; }

private:
    struct Open {
        std::string tag;
        CharFormat format;
    };

    const CharFormat& Current() const { return stack_.back().format; }

    void Push(const std::string& tag, const CharFormat& format) {
        if (stack_.size() < kMaxTagNesting) stack_.push_back({tag, format});
    }
    void Pop(const std::string& tag) {
        for (size_t i = stack_.size(); i-- > 1;) {
            if (stack_[i].tag == tag) {
                stack_.resize(i);
                return;
            }
        }
    }

    void Put(char32_t c) {
        // A "\r" of the source is dropped (white space when condensing), or before
        // version 7 ends a paragraph ("\r\n" once); "\n" ends a paragraph.
        bool crLf = c == U'\n' && lastWasCr_;
        lastWasCr_ = c == U'\r';
        if (c == U'\r' && !condenseWhite_ && !oldBreaks_) return;
        if (crLf && !condenseWhite_ && oldBreaks_) return;
        if (condenseWhite_) {
            bool space = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
            if (space) {
                if (lastWasSpace_) return;
                c = U' ';
            }
            lastWasSpace_ = space;
        } else if (c == U'\n') {
            c = U'\r';  // a line break of the source ends a paragraph
        }
        FlushBreak();
        std::u16string units;
        if (c >= 0x10000) {
            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += char16_t(c == U'\r' ? kParagraphEnd : c);
        }
        out_.Replace(out_.Length(), out_.Length(), units, Current());
    }

    // A paragraph that ended is closed when something follows it.
    void FlushBreak() {
        if (!pendingBreak_) return;
        pendingBreak_ = false;
        out_.Replace(out_.Length(), out_.Length(), std::u16string(1, kParagraphEnd), breakFormat_);
    }
    // The "\r" that ends a paragraph carries the paragraph's format.
    void Break(const CharFormat& format) {
        FlushBreak();
        pendingBreak_ = true;
        breakFormat_ = format;
        lastWasSpace_ = true;
    }

    void OnTag(const Tag& tag) {
        CharFormat f = Current();
        const std::string& n = tag.name;
        if (n == "br" || n == "br/" || n == "sbr" || n == "sbr/") {
            FlushBreak();
            out_.Replace(out_.Length(), out_.Length(), std::u16string(1, kParagraphEnd), Current());
            lastWasSpace_ = true;
        } else if (n == "p" || n == "li") {
            if (out_.Length() > 0 && !pendingBreak_ && out_.Text().back() != kParagraphEnd) Break(Current());
            FlushBreak();
            if (n == "li") f.bullet = true;
            if (const std::string* a = tag.Attribute("align")) {
                if (auto align = avm1::AlignFromName(*a)) f.align = align;
            }
            Push(n, f);
        } else if (n == "/p" || n == "/li") {
            // The "\r" that ends the paragraph is in the format outside it (before
            // version 7, in the paragraph's).
            Pop(n.substr(1));
            Break(oldBreaks_ ? f : Current());
        } else if (n == "b" || n == "i" || n == "u") {
            (n == "b" ? f.bold : n == "i" ? f.italic : f.underline) = true;
            Push(n, f);
        } else if (n == "font") {
            if (const std::string* a = tag.Attribute("face")) f.font = *a;
            if (const std::string* a = tag.Attribute("size")) f.size = FontSize(*a, f.size.value_or(12));
            if (const std::string* a = tag.Attribute("color")) {
                if (auto c = ColorAttribute(*a)) f.color = c;
            }
            if (const std::string* a = tag.Attribute("letterspacing"))
                f.letterSpacing = NumberAttribute(*a, f.letterSpacing.value_or(0));
            if (const std::string* a = tag.Attribute("kerning")) f.kerning = NumberAttribute(*a, 0) != 0;
            Push(n, f);
        } else if (n == "a") {
            if (const std::string* a = tag.Attribute("href")) f.url = *a;
            if (const std::string* a = tag.Attribute("target")) f.target = *a;
            Push(n, f);
        } else if (n == "textformat") {
            auto number = [&](const char* name, std::optional<double>& to) {
                if (const std::string* a = tag.Attribute(name)) to = NumberAttribute(*a, to.value_or(0));
            };
            number("leftmargin", f.leftMargin);
            number("rightmargin", f.rightMargin);
            number("indent", f.indent);
            number("blockindent", f.blockIndent);
            number("leading", f.leading);
            if (const std::string* a = tag.Attribute("tabstops")) {
                std::vector<double> stops;
                size_t start = 0;
                while (start <= a->size() && stops.size() < 64) {
                    size_t comma = a->find(',', start);
                    std::string part =
                        a->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    if (!part.empty()) stops.push_back(NumberAttribute(part, 0));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                f.tabStops = stops;
            }
            Push(n, f);
        } else if (!n.empty() && n[0] == '/') {
            Pop(n.substr(1));
        }
    }

    bool utf8_;
    bool condenseWhite_;
    bool oldBreaks_;
    bool lastWasSpace_ = false;
    bool lastWasCr_ = false;
    bool pendingBreak_ = false;
    CharFormat breakFormat_;
    std::vector<Open> stack_;
    FormattedText out_;
};

// --- writing HTML ---------------------------------------------------------------------

std::string Escaped(const std::u16string& units, bool utf8) {
    std::string text = TextOfUnits(units, utf8), out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

std::string Colour(uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", c & 0xFFFFFF);
    return buffer;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// FONT attributes of `f` that differ from `base` (all of them when base is null).
std::string FontAttributes(const CharFormat& f, const CharFormat* base) {
    std::string out;
    if (!base || base->font != f.font) out += " FACE=\"" + f.font.value_or("") + "\"";
    if (!base || base->size != f.size) out += " SIZE=\"" + Number(f.size.value_or(12)) + "\"";
    if (!base || base->color != f.color) out += " COLOR=\"" + Colour(f.color.value_or(0)) + "\"";
    if (!base || base->letterSpacing != f.letterSpacing)
        out += " LETTERSPACING=\"" + Number(f.letterSpacing.value_or(0)) + "\"";
    if (!base || base->kerning != f.kerning)
        out += std::string(" KERNING=\"") + (f.kerning.value_or(false) ? "1" : "0") + "\"";
    return out;
}

std::string TextFormatAttributes(const CharFormat& f) {
    std::string out;
    auto number = [&](const char* name, const std::optional<double>& v) {
        if (v && *v != 0) out += std::string(" ") + name + "=\"" + Number(*v) + "\"";
    };
    number("LEFTMARGIN", f.leftMargin);
    number("RIGHTMARGIN", f.rightMargin);
    number("INDENT", f.indent);
    number("LEADING", f.leading);
    number("BLOCKINDENT", f.blockIndent);
    if (f.tabStops && !f.tabStops->empty()) {
        out += " TABSTOPS=\"";
        for (size_t i = 0; i < f.tabStops->size(); ++i) out += (i ? "," : "") + Number((*f.tabStops)[i]);
        out += "\"";
    }
    return out;
}

// One run of units that share a format, inside its paragraph's FONT.
std::string Run(const std::u16string& units, const CharFormat& f, const CharFormat& base, bool utf8) {
    std::string open, close;
    std::string differing = FontAttributes(f, &base);
    if (!differing.empty()) {
        open += "<FONT" + differing + ">";
        close = "</FONT>" + close;
    }
    if (f.url && !f.url->empty()) {
        open += "<A HREF=\"" + *f.url + "\" TARGET=\"" + f.target.value_or("") + "\">";
        close = "</A>" + close;
    }
    if (f.bold.value_or(false)) {
        open += "<B>";
        close = "</B>" + close;
    }
    if (f.italic.value_or(false)) {
        open += "<I>";
        close = "</I>" + close;
    }
    if (f.underline.value_or(false)) {
        open += "<U>";
        close = "</U>" + close;
    }
    return open + Escaped(units, utf8) + close;
}

}  // namespace

FormattedText ParseHtml(const std::string& html, bool utf8, const CharFormat& base, bool condenseWhite,
                        CharFormat* endFormat, bool oldBreaks) {
    HtmlReader reader(utf8, base, condenseWhite, oldBreaks);
    FormattedText text = reader.Read(html);
    if (endFormat) *endFormat = reader.EndFormat();
    return text;
}

std::string WriteHtml(const FormattedText& text, bool utf8, const CharFormat& fallback) {
    std::string out;
    const std::u16string& units = text.Text();
    if (units.empty()) return out;  // no paragraph at all
    size_t start = 0;
    while (true) {
        size_t end = units.find(kParagraphEnd, start);
        if (end == std::u16string::npos) end = units.size();
        // The paragraph's format is its first unit's (its "\r" for an empty one).
        const CharFormat& base =
            start < units.size() ? text.FormatAt(start) : (start > 0 ? text.FormatAt(start - 1) : fallback);
        std::string block = TextFormatAttributes(base);
        if (!block.empty()) out += "<TEXTFORMAT" + block + ">";
        bool bullet = base.bullet.value_or(false);
        out += bullet ? "<LI>"
                      : "<P ALIGN=\"" + Upper(AlignName(base.align.value_or(avm1::TextAlignSetting::Left))) +
                            "\">";
        out += "<FONT" + FontAttributes(base, nullptr) + ">";
        for (size_t i = start; i < end;) {
            size_t j = i + 1;
            while (j < end && text.FormatAt(j) == text.FormatAt(i)) ++j;
            out += Run(units.substr(i, j - i), text.FormatAt(i), base, utf8);
            i = j;
        }
        out += "</FONT>";
        out += bullet ? "</LI>" : "</P>";
        if (!block.empty()) out += "</TEXTFORMAT>";
        // A final "\r" ends the last paragraph without opening another.
        if (end + 1 >= units.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace flash
