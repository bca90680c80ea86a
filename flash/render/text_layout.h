#pragma once
// Breaking a text field's text into lines and making it safe for cairo.
#include <functional>
#include <string>
#include <vector>

namespace flash {

// Valid UTF-8 for drawing: SWF 5 and older text is in the code page, Windows-1252 (its
// unassigned bytes become '?'); in later versions broken sequences become '?'.
std::string DrawableUtf8(const std::string& text, bool codePage);

// Lines of the text: "\r", "\n" and "\r\n" break lines; with a width measure and
// wrap on, words that do not fit go to the next line.
std::vector<std::string> LayoutLines(const std::string& text, bool multiline, bool wrap, double width,
                                     const std::function<double(const std::string&)>& measure);

// The code points of a UTF-8 string (for glyph lookup).
std::vector<uint32_t> CodePoints(const std::string& utf8);

}  // namespace flash
