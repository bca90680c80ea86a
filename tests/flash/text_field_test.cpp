/*
 * Tests text from line layout and byte-to-UTF-8 cleanup, through HTML reduced to plain text, to
 * edit text fields on stage. Rendered fields are judged only by counting dark pixels on the white
 * stage. Layout here uses a width function that gives every byte width one, so wrap widths read as
 * character counts.
 */
#include <gtest/gtest.h>

#include "flash/characters/edit_text.h"
#include "flash/render/text_layout.h"
#include "tests/flash/engine_test_support.h"

namespace {

// Counts dark pixels: drawn text on the white stage.
int DarkPixels(flash::MoviePlayer& player, int width, int height) {
    Canvas c(width, height);
    player.Render(c.Target());
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dark += c.At(x, y).r < 128;
    return dark;
}

double CharWidths(const std::string& s) { return double(s.size()); }

}  // namespace

TEST(TextLayout, BreaksLinesAndWrapsWords) {
    struct Case {
        std::string text;
        bool multiline, wrap;
        double width;
        std::vector<std::string> lines;
    };
    // CR, CR LF and LF each end a line when multiline, and a single-line field drops the break. At
    // width 5 "aa bb" fits exactly, and a word wider than the line stays whole on its own line.
    for (const auto& c : std::vector<Case>{
             {"one\rtwo\r\nthree\nfour", true, false, 0, {"one", "two", "three", "four"}},
             {"one\rtwo", false, false, 0, {"onetwo"}},
             {"aa bb cc dd", true, true, 5, {"aa bb", "cc dd"}},
             {"longword x", true, true, 3, {"longword", "x"}},
         }) {
        EXPECT_EQ(flash::LayoutLines(c.text, c.multiline, c.wrap, c.width, CharWidths), c.lines) << c.text;
    }
}

TEST(TextLayout, MakesTextSafeForDrawing) {
    EXPECT_EQ(flash::DrawableUtf8("caf\xE9", true), "caf\xC3\xA9");   // Latin-1 e acute
    EXPECT_EQ(flash::DrawableUtf8("5\x80 \x93x\x94", true), "5\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");  // Windows-1252
    EXPECT_EQ(flash::DrawableUtf8("a\x81\x9D", true), "a??");       // unassigned in Windows-1252
    EXPECT_EQ(flash::DrawableUtf8("\xED\xA0\x80", false), "???");  // a surrogate is no character
    EXPECT_EQ(flash::DrawableUtf8("caf\xE9!", false), "caf?!");      // broken UTF-8
    EXPECT_EQ(flash::DrawableUtf8("caf\xC3\xA9", false), "caf\xC3\xA9");
    // C3 A9 decodes to the single code point U+00E9.
    EXPECT_EQ(flash::CodePoints("A\xC3\xA9"), (std::vector<uint32_t>{'A', 0xE9}));
}

TEST(TextLayout, HtmlIsReducedToItsText) {
    // Paragraph ends and br become newlines, entities are decoded and tags vanish. The last
    // paragraph adds no trailing newline.
    EXPECT_EQ(flash::PlainTextOfHtml("<p align=\"left\"><font face=\"x\">a &amp; b</font></p><p>c<br>d</p>"),
              "a & b\nc\nd");
}

TEST(TextField, ShowsItsBoundVariable) {
    swfbuild::SwfBuilder swf(6, 200, 40, 12);
    swf.Place(swf.DefineEditText("score", "", 200, 40), 1);
    swf.ShowFrame();
    flash::MoviePlayer player;
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    // The variable is unset and the initial text empty, so nothing is drawn.
    EXPECT_EQ(DarkPixels(player, 200, 40), 0);
    player.SetVariable("score", "HELLO 123");
    // A frame is advanced before counting, giving the field its turn to show the new value.
    player.AdvanceFrame();
    EXPECT_GT(DarkPixels(player, 200, 40), 20);
    player.SetVariable("score", "");
    player.AdvanceFrame();
    // Clearing the variable blanks the field again.
    EXPECT_EQ(DarkPixels(player, 200, 40), 0);
}

TEST(TextField, InitialTextSetsAnUnsetVariable) {
    swfbuild::SwfBuilder swf(6, 200, 40, 12);
    swf.Place(swf.DefineEditText("label", "Start", 200, 40), 1);
    swf.ShowFrame();
    flash::MoviePlayer player;
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    // The initial text is in the variable right after loading, before any frame is advanced.
    EXPECT_EQ(player.GetVariable("label"), "Start");
    EXPECT_GT(DarkPixels(player, 200, 40), 10);
}
