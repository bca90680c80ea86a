// A text field's definition: HTML text is reduced to the text it shows.
#include <gtest/gtest.h>

#include "flash/characters/edit_text.h"

TEST(EditText, HtmlIsReducedToItsText) {
    EXPECT_EQ(flash::PlainTextOfHtml("<p align=\"left\"><font face=\"x\">a &amp; b</font></p><p>c<br>d</p>"),
              "a & b\nc\nd");
}
