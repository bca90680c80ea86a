#pragma once
#include <string>
#include <string_view>

// The 8-bit texts of payloads, project files and movies of version 5 and earlier are
// in the authoring machine's code page, Windows-1252. The program works in UTF-8
// inside: texts are converted once when read and converted back when written.

// Windows-1252 bytes to UTF-8. Every byte has a character: the five bytes 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so that AnsiToUtf8 followed by Utf8ToAnsi gives back the original bytes.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252. A character that 1252 cannot hold, and every byte that is not
// part of valid UTF-8, becomes "?" (one "?" per character or per stray byte).
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-16 little-endian code units (2 bytes each) to UTF-8. A lone surrogate becomes
// U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// The character of one Windows-1252 byte (the unassigned bytes keep their number).
char32_t AnsiCharacter(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when 1252 has no such character.
int AnsiByte(char32_t character);
