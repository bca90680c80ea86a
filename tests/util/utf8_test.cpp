/*
 * Checks the UTF-8 encoder and decoder of util/utf8.h: code points at each boundary of the one- to
 * four-byte forms round-trip, values beyond Unicode encode as U+FFFD, and malformed, overlong,
 * surrogate or too-large sequences decode to length zero and leave the output untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/utf8.h"

TEST(Utf8, EveryLengthRoundTrips) {
    // The values sit on both sides of each length boundary (0x7F/0x80, 0x7FF/0x800,
    // 0xFFFF/0x10000) and around the surrogate gap.
    for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'é', U'\x7FF', U'\x800', U'€', U'\xD7FF', U'\xE000',
                       U'\xFFFD', U'\xFFFF', U'\x10000', U'😀', U'\x10FFFF'}) {
        std::string text;
        AppendUtf8(text, c);
        char32_t back = 0;
        EXPECT_EQ(DecodeUtf8(text, 0, back), text.size()) << std::hex << uint32_t(c);
        EXPECT_EQ(back, c) << std::hex << uint32_t(c);
        EXPECT_FALSE(IsUtf8Continuation(static_cast<unsigned char>(text[0])));
        for (std::size_t i = 1; i < text.size(); ++i)
            EXPECT_TRUE(IsUtf8Continuation(static_cast<unsigned char>(text[i])));
    }
    std::string text;
    AppendUtf8(text, 0x110000);
    EXPECT_EQ(text, "\xEF\xBF\xBD");  // beyond Unicode: the replacement character
}

TEST(Utf8, InvalidSequencesDecodeToNothing) {
    for (std::string bad :
         {std::string("\x80"), std::string("\xBF"), std::string("\xC3"), std::string("\xC3("),
          std::string("\xC0\x80"), std::string("\xC1\xBF"), std::string("\xE0\x80\x80"),
          std::string("\xE2\x82"), std::string("\xED\xA0\x80"), std::string("\xF0\x80\x80\x80"),
          std::string("\xF4\x90\x80\x80"), std::string("\xF8\x88\x80\x80\x80"), std::string("\xFF")}) {
        char32_t c = U'x';
        EXPECT_EQ(DecodeUtf8(bad, 0, c), 0u) << testing::PrintToString(bad);
        EXPECT_EQ(c, U'x');
    }
    char32_t c = 0;
    // An offset at the end also gives zero.
    EXPECT_EQ(DecodeUtf8("ab", 2, c), 0u);  // past the end
    EXPECT_EQ(DecodeUtf8("a\xE2\x82\xAC", 1, c), 3u);
    EXPECT_EQ(c, U'€');
}
