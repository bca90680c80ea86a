#include "flash/avm1/text.h"

#include <algorithm>

#include "util/code_page.h"
#include "util/text_case.h"
#include "util/utf8.h"

namespace flash::avm1 {

TextView::TextView(const std::string& text, bool utf8) : text_(text), utf8_(utf8) {
    if (!utf8_) return;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[i]))) starts_.push_back(i);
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
    char32_t code = 0;
    // A byte that starts no valid sequence stands for itself.
    if (DecodeUtf8(text_, starts_[i], code) == 0) return static_cast<unsigned char>(text_[starts_[i]]);
    return code;
}

std::string TextView::Substr(size_t start, size_t count) const {
    size_t len = Length();
    if (start >= len) return {};
    size_t end = count > len - start ? len : start + count;
    size_t b = ByteOffset(start);
    return text_.substr(b, ByteOffset(end) - b);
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
