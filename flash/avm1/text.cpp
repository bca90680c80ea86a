#include "flash/avm1/text.h"

#include <algorithm>

#include "util/code_page.h"
#include "util/text_case.h"
#include "util/utf8.h"

namespace flash::avm1 {

namespace {

// The code of the character at text[pos]: a valid sequence, a lone surrogate in its
// three-byte form, or else the byte itself.
uint32_t CodeAtByte(const std::string& text, size_t pos) {
    char32_t code = 0;
    if (DecodeUtf8(text, pos, code) != 0) return code;
    auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    if (byte(pos) == 0xED && (byte(pos + 1) & 0xE0) == 0xA0 && IsUtf8Continuation(byte(pos + 2))) {
        return 0xD000 | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
    }
    return byte(pos);
}

}  // namespace

TextView::TextView(const std::string& text, bool utf8) : text_(text), utf8_(utf8) {
    if (!utf8_) return;
    starts_.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (IsUtf8Continuation(byte)) continue;
        starts_.push_back(i);
        lowHalf_.push_back(false);
        if (byte >= 0xF0 && CodeAtByte(text, i) > 0xFFFF) {
            starts_.push_back(i);
            lowHalf_.push_back(true);
        }
    }
}

size_t TextView::ByteOffset(size_t charIndex) const {
    if (!utf8_) return std::min(charIndex, text_.size());
    return charIndex < starts_.size() ? starts_[charIndex] : text_.size();
}

size_t TextView::CharIndex(size_t byteOffset) const {
    if (!utf8_) return byteOffset;
    return static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), byteOffset) -
                               starts_.begin());
}

uint32_t TextView::CodeAt(size_t i) const {
    if (i >= Length()) return 0;
    if (!utf8_) return AnsiCharacter(static_cast<unsigned char>(text_[i]));
    uint32_t code = CodeAtByte(text_, starts_[i]);
    if (code <= 0xFFFF) return code;
    code -= 0x10000;
    return lowHalf_[i] ? 0xDC00 + (code & 0x3FF) : 0xD800 + (code >> 10);
}

std::string TextView::Substr(size_t start, size_t count) const {
    size_t len = Length();
    if (start >= len) return {};
    size_t end = count > len - start ? len : start + count;
    if (!utf8_) return text_.substr(start, end - start);
    std::string out;
    // A cut through a character beyond U+FFFF keeps the surrogate on this side.
    if (start < end && lowHalf_[start]) AppendUtf8(out, CodeAt(start++));
    if (start < end) {
        bool splitEnd = end < len && lowHalf_[end];
        size_t b = ByteOffset(start);
        out.append(text_, b, ByteOffset(end) - b);
        if (splitEnd) AppendUtf8(out, CodeAt(end - 1));
    }
    return out;
}

long TextView::IndexOf(const std::string& needle, size_t from) const {
    if (from > Length()) return -1;
    size_t pos = text_.find(needle, ByteOffset(from));
    return pos == std::string::npos ? -1 : static_cast<long>(CharIndex(pos));
}

long TextView::LastIndexOf(const std::string& needle, size_t from) const {
    size_t pos = text_.rfind(needle, ByteOffset(from));
    return pos == std::string::npos ? -1 : static_cast<long>(CharIndex(pos));
}

std::string CharFromCode(uint32_t code, bool utf8) {
    std::string out;
    if (utf8) {
        AppendUtf8(out, std::min<uint32_t>(code, 0x10FFFF));
    } else {
        int byte = AnsiByte(code);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

namespace {

// Changes the case of code-page text character by character; a character whose other
// case the code page cannot hold stays as it is.
std::string MapAnsiCase(const std::string& s, char32_t (*map)(char32_t)) {
    std::string out = s;
    for (char& c : out) {
        int byte = AnsiByte(map(AnsiCharacter(static_cast<unsigned char>(c))));
        if (byte >= 0) c = static_cast<char>(byte);
    }
    return out;
}

}  // namespace

std::string ToUpperText(const std::string& s, bool utf8) {
    return utf8 ? UpperCaseUtf8(s) : MapAnsiCase(s, UpperCase);
}

std::string ToLowerText(const std::string& s, bool utf8) {
    return utf8 ? LowerCaseUtf8(s) : MapAnsiCase(s, LowerCase);
}

}  // namespace flash::avm1
