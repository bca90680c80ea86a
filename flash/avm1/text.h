#pragma once
// Character-level string operations. Movies of version 6 and later hold UTF-8 text and
// count in UTF-16 code units (a character beyond U+FFFF is two, its surrogates); earlier
// movies count in bytes of their code page, Windows-1252. A surrogate cut from its pair
// is kept as its own three-byte sequence.
#include <cstdint>
#include <string>
#include <vector>

namespace flash::avm1 {

class TextView {
public:
    TextView(const std::string& text, bool utf8);

    size_t Length() const { return utf8_ ? starts_.size() : text_.size(); }
    // Code of unit i (0 past the end).
    uint32_t CodeAt(size_t i) const;
    // Units [start, start + count), clipped to the text.
    std::string Substr(size_t start, size_t count) const;
    // Unit index of the first occurrence of needle at or after from; -1 when absent.
    long IndexOf(const std::string& needle, size_t from) const;
    long LastIndexOf(const std::string& needle, size_t from) const;

private:
    size_t ByteOffset(size_t charIndex) const;
    size_t CharIndex(size_t byteOffset) const;

    const std::string& text_;
    bool utf8_;
    std::vector<size_t> starts_;  // byte offset of each unit's character
    std::vector<bool> lowHalf_;   // the unit is the second surrogate of its character
};

// Codes are Unicode in both encodings: the code page's characters are found through
// its table ("€" is 0x20AC, stored as the byte 0x80).

// The character with a code: UTF-8 from version 6 on, one code-page byte before ("?"
// for a character the code page does not have).
std::string CharFromCode(uint32_t code, bool utf8);
// UTF-16 surrogates: a high one followed by a low one make one character.
inline bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline uint32_t CombineSurrogates(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// Unicode's simple case mapping, in either encoding.
std::string ToUpperText(const std::string& s, bool utf8);
std::string ToLowerText(const std::string& s, bool utf8);

}  // namespace flash::avm1
