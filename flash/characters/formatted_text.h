#pragma once
// The text of a text field with a format for each character, as scripts edit it
// (replaceText, setTextFormat) and as htmlText reads and writes it. Text is kept in
// UTF-16 units, the units scripts count in; paragraphs end with "\r".
#include <cstddef>
#include <string>
#include <vector>

#include "flash/avm1/text_format.h"

namespace flash {

// A format in which every setting has a value.
using CharFormat = avm1::TextFormat;

// The format of a field that says nothing else: Times New Roman, 12 pixels, black.
CharFormat DefaultCharFormat();

class FormattedText {
public:
    const std::u16string& Text() const { return text_; }
    size_t Length() const { return text_.size(); }
    const CharFormat& FormatAt(size_t i) const { return formats_[formatOf_[i]]; }

    // Replaces units [begin, end) (clipped to the text) with `text` in `format`.
    void Replace(size_t begin, size_t end, const std::u16string& text, const CharFormat& format);
    // Applies the settings `partial` has to [begin, end); paragraph settings (alignment,
    // margins, indents, leading, bullets, tab stops) to each paragraph the range touches.
    void ApplyFormat(size_t begin, size_t end, const avm1::TextFormat& partial);
    // The settings that are the same for every unit of [begin, end) (none for an empty range).
    avm1::TextFormat FormatOf(size_t begin, size_t end) const;
    // A copy in which every unit but the paragraph ends is `mask` (a password's look).
    FormattedText Masked(char16_t mask) const;
    // [begin, end) of the paragraph holding unit i (without its "\r").
    std::pair<size_t, size_t> ParagraphAround(size_t i) const;

private:
    uint32_t Intern(const CharFormat& format);
    uint32_t InternNew(const CharFormat& format);

    std::u16string text_;
    std::vector<uint32_t> formatOf_;  // per unit: index into formats_
    std::vector<CharFormat> formats_;
    uint32_t lastInterned_ = 0;
};

// Field text from and to the movie's encoding: UTF-8 from version 6 on, one code-page
// byte per unit before. Every "\n" becomes "\r" (so "\r\n" ends two paragraphs).
std::u16string UnitsOfText(const std::string& text, bool utf8);
std::string TextOfUnits(const std::u16string& units, bool utf8);

// The HTML subset of text fields: <p align>, <br>, <b>, <i>, <u>, <font face size
// color letterspacing kerning>, <a href target>, <li>, <textformat leftmargin
// rightmargin indent blockindent leading tabstops>, the character entities. Unknown
// tags are skipped. With condenseWhite, runs of white space become one space.
// A "\r" of the source is dropped and the "\r" of </p> takes the format outside the
// paragraph; with `oldBreaks` (movies before version 7) a "\r" of the source ends a
// paragraph and that of </p> keeps the paragraph's format. endFormat, when given, takes
// the format in force where the HTML ended.
FormattedText ParseHtml(const std::string& html, bool utf8, const CharFormat& base, bool condenseWhite,
                        CharFormat* endFormat = nullptr, bool oldBreaks = false);
// htmlText as the player writes it back: a <P> (or <LI>) with a full <FONT> per
// paragraph, <TEXTFORMAT> around paragraphs with margins, indents, leading or tab stops.
// An empty text has no paragraph; `fallback` is the format of paragraphs with no units.
std::string WriteHtml(const FormattedText& text, bool utf8, const CharFormat& fallback);

}  // namespace flash
