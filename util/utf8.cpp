/*
 * Converts between UTF-8 bytes and code points, one character at a time. DecodeUtf8 validates and
 * returns a length, and AppendUtf8 encodes; text_case's MapUtf8 uses them as a pair, copying bytes
 * that fail to decode.
 */
#include "util/utf8.h"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
    // A position at or past the end also gives 0.
    if (pos >= text.size()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    std::size_t length;
    char32_t c, minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The minimum rejects overlong forms. C0 80 decodes to 0, which is below 0x80, so it
        // fails.
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte or F8–FF cannot start a character.
        return 0;
    }
    // pos < size holds here, so the subtraction cannot wrap.
    if (text.size() - pos < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if (!IsUtf8Continuation(next)) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > kLastCodePoint || IsSurrogate(c)) return 0;
    codePoint = c;
    return length;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c > kLastCodePoint) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives C3 A9: 0xE9 >> 6 = 3, and 0xE9 & 0x3F = 0x29.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
