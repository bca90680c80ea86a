// A text field's HTML is read into text with formats and written back the way the
// player writes htmlText; formats apply per character, paragraph settings per paragraph.
#include <gtest/gtest.h>

#include "flash/characters/formatted_text.h"

using flash::CharFormat;
using flash::DefaultCharFormat;
using flash::ParseHtml;
using flash::TextOfUnits;
using flash::WriteHtml;

namespace {

const std::string kFont =
    R"(<FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">)";

std::string Paragraph(const std::string& body, const std::string& align = "LEFT") {
    return "<P ALIGN=\"" + align + "\">" + kFont + body + "</FONT></P>";
}

}  // namespace

TEST(FormattedText, HtmlIsReadIntoTextAndWrittenBackInThePlayersForm) {
    struct Case {
        const char* html;
        const char* text;  // "\r" ends paragraphs
        std::string written;
    };
    const Case cases[] = {
        {"hello", "hello", Paragraph("hello")},
        {"<p>one</p><p>two</p>", "one\rtwo", Paragraph("one") + Paragraph("two")},
        {"a<br>b", "a\rb", Paragraph("a") + Paragraph("b")},
        {"<b>bold</b> <i>it</i> <u>u</u>", "bold it u", Paragraph("<B>bold</B> <I>it</I> <U>u</U>")},
        {"<b><i><u>x</u></i></b>", "x", Paragraph("<B><I><U>x</U></I></B>")},
        {"hello<font size='100'>world</font>", "helloworld",
         Paragraph("hello<FONT SIZE=\"100\">world</FONT>")},
        // A paragraph's FONT is its first character's; later ones give what differs.
        {"<font color='#FF0000' face='Arial'>r</font>x", "rx",
         R"(<P ALIGN="LEFT"><FONT FACE="Arial" SIZE="12" COLOR="#FF0000" LETTERSPACING="0" KERNING="0">r)"
         R"(<FONT FACE="Times New Roman" COLOR="#000000">x</FONT></FONT></P>)"},
        {"<p align='center'>c</p>", "c", Paragraph("c", "CENTER")},
        {"<a href='http://example.com' target='_blank'>link</a>", "link",
         Paragraph("<A HREF=\"http://example.com\" TARGET=\"_blank\">link</A>")},
        {"<li>item</li>", "item", "<LI>" + kFont + "item</FONT></LI>"},
        {"<textformat leftmargin='5' leading='2'>t</textformat>", "t",
         "<TEXTFORMAT LEFTMARGIN=\"5\" LEADING=\"2\">" + Paragraph("t") + "</TEXTFORMAT>"},
        {"&lt;b&gt; &amp; &quot;&apos; &#65;&#x42;", "<b> & \"' AB",
         Paragraph("&lt;b&gt; &amp; &quot;&apos; AB")},
        {"<unknown>kept</unknown>", "kept", Paragraph("kept")},
        {"cut <b", "cut ", Paragraph("cut ")},
        {"", "", ""},
        {"<p></p><p>x</p>", "\rx", Paragraph("") + Paragraph("x")},
    };
    for (const Case& c : cases) {
        flash::FormattedText text = ParseHtml(c.html, true, DefaultCharFormat(), false);
        EXPECT_EQ(TextOfUnits(text.Text(), true), c.text) << c.html;
        EXPECT_EQ(WriteHtml(text, true, DefaultCharFormat()), c.written) << c.html;
    }
}

TEST(FormattedText, CondensedWhiteSpaceBecomesOneSpace) {
    flash::FormattedText text = ParseHtml("a \t\n\n  b\nc", true, DefaultCharFormat(), true);
    EXPECT_EQ(TextOfUnits(text.Text(), true), "a b c");
    // Without condensing, a line break of the source ends a paragraph.
    EXPECT_EQ(TextOfUnits(ParseHtml("a\nb", true, DefaultCharFormat(), false).Text(), true), "a\rb");
}

TEST(FormattedText, ARangeReportsOnlyTheSettingsItsCharactersShare) {
    flash::FormattedText text = ParseHtml("<p align='right'>a<b>b</b>c</p>d<font size='20'>e</font>", true,
                                          DefaultCharFormat(), false);
    ASSERT_EQ(TextOfUnits(text.Text(), true), "abc\rde");
    flash::avm1::TextFormat first = text.FormatOf(0, 1);
    EXPECT_EQ(first.bold, false);
    EXPECT_EQ(first.align, flash::avm1::TextAlignSetting::Right);
    flash::avm1::TextFormat paragraph = text.FormatOf(0, 3);
    EXPECT_FALSE(paragraph.bold.has_value());
    EXPECT_EQ(paragraph.align, flash::avm1::TextAlignSetting::Right);
    EXPECT_EQ(paragraph.size, 12);
    // The "\r" of </p> is in the format outside the paragraph.
    EXPECT_EQ(text.FormatOf(3, 4).align, flash::avm1::TextAlignSetting::Left);
    flash::avm1::TextFormat all = text.FormatOf(0, 6);
    EXPECT_FALSE(all.align.has_value());
    EXPECT_FALSE(all.size.has_value());
    EXPECT_EQ(all.font, "Times New Roman");
    EXPECT_EQ(text.FormatOf(3, 3), flash::avm1::TextFormat{});  // an empty range has nothing
}

TEST(FormattedText, ParagraphSettingsApplyToEveryParagraphTheRangeTouches) {
    flash::FormattedText text = ParseHtml("one<br>two<br>three", true, DefaultCharFormat(), false);
    flash::avm1::TextFormat centre;
    centre.align = flash::avm1::TextAlignSetting::Center;
    centre.bold = true;
    text.ApplyFormat(5, 6, centre);  // "w" of "two"
    EXPECT_EQ(WriteHtml(text, true, DefaultCharFormat()),
              Paragraph("one") + Paragraph("t<B>w</B>o", "CENTER") + Paragraph("three"));
}

TEST(FormattedText, NewlinesOfEveryKindEndParagraphs) {
    // "\r\n" is two breaks: each character ends a paragraph.
    EXPECT_EQ(flash::UnitsOfText("a\r\nb\nc\rd", true), u"a\r\rb\rc\rd");
    // Version 5 text is in the code page: one byte, one unit.
    EXPECT_EQ(flash::UnitsOfText("\x80", false), u"\u20AC");
    EXPECT_EQ(TextOfUnits(u"\u20AC", false), "\x80");
    EXPECT_EQ(TextOfUnits(u"\u00E9\U0001F600", true), "\u00E9\U0001F600");
}

// FONT COLOR reads hex digits after "#" (spaces skipped) up to the first other
// character and keeps the last six; without digits the colour in force stays.
TEST(FormattedText, FontColourKeepsTheLastSixHexDigitsItCanRead) {
    struct Case {
        const char* colour;
        uint32_t inner;
    };
    const Case cases[] = {
        {"#2", 0x2},
        {"#2345678", 0x345678},
        {"#abfg", 0xabf},
        {"#0123456789abcdefABCDEF2a4", 0xdef2a4},
        {"#   234567", 0x234567},
        {"#2 34567", 0x2},
        {"#g101010", 0x123456},
        {"# ", 0x123456},
        {" #234567", 0x123456},
        {"202020", 0x123456},
    };
    for (const Case& c : cases) {
        std::string html =
            std::string("<font color='#123456'>x<font color='") + c.colour + "'>y</font></font>";
        flash::FormattedText text = ParseHtml(html, true, DefaultCharFormat(), false);
        ASSERT_EQ(text.Length(), 2u) << c.colour;
        EXPECT_EQ(text.FormatAt(1).color, c.inner) << c.colour;
    }
}

// A "\r" of the HTML source is dropped ("\n" ends a paragraph), comments are skipped to
// "-->" (to the end when it never comes), and a final "\r" opens no empty paragraph.
TEST(FormattedText, SourceBreaksAndCommentsOfHtml) {
    struct Case {
        const char* html;
        bool condenseWhite;
        const char* text;
    };
    const Case cases[] = {
        {"a\rb", false, "ab"},   {"a\r\rb", false, "ab"},       {"a\r\nb", false, "a\rb"},
        {"a\rb", true, "a b"},   {"a<!-- b -->c", false, "ac"}, {"a<!--->b", false, "a"},
        {"a<br>", false, "a\r"},
    };
    for (const Case& c : cases) {
        flash::FormattedText text = ParseHtml(c.html, true, DefaultCharFormat(), c.condenseWhite);
        EXPECT_EQ(TextOfUnits(text.Text(), true), c.text) << c.html;
    }
    // Before version 7 a "\r" of the source ends a paragraph, and the "\r" of </p>
    // keeps the paragraph's format.
    flash::FormattedText old =
        ParseHtml("<p align='right'>a</p>b\rc", true, DefaultCharFormat(), false, nullptr, true);
    EXPECT_EQ(TextOfUnits(old.Text(), true), "a\rb\rc");
    EXPECT_EQ(old.FormatAt(1).align, flash::avm1::TextAlignSetting::Right);
    flash::FormattedText now = ParseHtml("<p align='right'>a</p>b\rc", true, DefaultCharFormat(), false);
    EXPECT_EQ(TextOfUnits(now.Text(), true), "a\rbc");
    EXPECT_EQ(now.FormatAt(1).align, flash::avm1::TextAlignSetting::Left);
    flash::FormattedText twoLines = ParseHtml("a<br>b<br>", true, DefaultCharFormat(), false);
    EXPECT_EQ(WriteHtml(twoLines, true, DefaultCharFormat()), Paragraph("a") + Paragraph("b"));
}
