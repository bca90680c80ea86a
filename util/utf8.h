#pragma once
// UTF-8, the encoding the program works in.
#include <cstddef>
#include <string>
#include <string_view>

// Whether `byte` continues a multi-byte sequence rather than starting a character.
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at text[pos] into `codePoint`; gives its length, or 0 when it
// is not valid UTF-8 (cut short, overlong, a surrogate or above U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

// Appends the UTF-8 form of one code point; values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
