#include "flash/avm1/text.h"

#include <algorithm>

namespace flash::avm1 {

TextView::TextView(const std::string& text, bool utf8) : text_(text), utf8_(utf8) {
    if (!utf8_) return;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts_.push_back(i);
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
    if (!utf8_) return static_cast<unsigned char>(text_[i]);
    size_t b = starts_[i];
    size_t e = ByteOffset(i + 1);
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text_[k]); };
    uint32_t c = byte(b);
    size_t n = e - b;
    if (c < 0x80 || n == 1) return c;
    uint32_t code = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t k = b + 1; k < e; ++k) code = (code << 6) | (byte(k) & 0x3F);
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
    if (!utf8 || code < 0x80) {
        out += static_cast<char>(code & 0xFF);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        code = std::min<uint32_t>(code, 0x10FFFF);
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string ToUpperText(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string ToLowerText(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace flash::avm1
