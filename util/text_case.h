#pragma once
// Letter case. Names that are ASCII by definition (file extensions, keywords of our
// own formats, protocol prefixes, tag names) change case in ASCII only. Texts from
// users and movies are UTF-8 and compare "without regard to case" by Unicode's simple
// case folding; scripts change their case by Unicode's simple case mapping. The
// mapping covers Latin (Basic, Latin-1 Supplement, Extended-A, Extended Additional),
// Greek, Cyrillic, Armenian and the full-width Latin letters.
#include <string>
#include <string_view>

char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

char32_t LowerCase(char32_t c);
char32_t UpperCase(char32_t c);
// The form under which characters that differ only in case compare equal.
char32_t FoldCase(char32_t c);

// The same over UTF-8 text; bytes that are no valid UTF-8 stay as they are.
std::string LowerCaseUtf8(std::string_view utf8);
std::string UpperCaseUtf8(std::string_view utf8);
std::string FoldCaseUtf8(std::string_view utf8);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
