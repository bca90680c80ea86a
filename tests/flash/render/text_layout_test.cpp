// Text laid out for drawing: line breaks and word wrap, and text made safe for drawing.
#include <gtest/gtest.h>

#include "flash/render/text_layout.h"

namespace {

double CharWidths(const std::string& s) { return double(s.size()); }

}  // namespace

TEST(TextLayout, BreaksLinesAndWrapsWords) {
    struct Case {
        std::string text;
        bool multiline, wrap;
        double width;
        std::vector<std::string> lines;
    };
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
    EXPECT_EQ(flash::DrawableUtf8("caf\xE9", true), "caf\xC3\xA9");  // Latin-1 e acute
    EXPECT_EQ(flash::DrawableUtf8("5\x80 \x93x\x94", true),
              "5\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");          // Windows-1252
    EXPECT_EQ(flash::DrawableUtf8("a\x81\x9D", true), "a??");      // unassigned in Windows-1252
    EXPECT_EQ(flash::DrawableUtf8("\xED\xA0\x80", false), "???");  // a surrogate is no character
    EXPECT_EQ(flash::DrawableUtf8("caf\xE9!", false), "caf?!");    // broken UTF-8
    EXPECT_EQ(flash::DrawableUtf8("caf\xC3\xA9", false), "caf\xC3\xA9");
    EXPECT_EQ(flash::CodePoints("A\xC3\xA9"), (std::vector<uint32_t>{'A', 0xE9}));
}
