/*
 * Tests ColorToHtml, which writes the colour's low byte as the first pair of upper-case hex digits
 * and ignores the top byte, and RoundTo, which rounds at a number of decimal digits, where
 * negative counts round to tens, hundreds and so on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/number_format.h"

TEST(ColorToHtml, WritesRedGreenBlueFromTheLowByteUp) {
    struct Case {
        std::uint32_t colour;
        const char* html;
    };
    for (const auto& c : std::vector<Case>{
             {0x00102030, "#302010"},
             {0x00000000, "#000000"},
             {0x00FFFFFF, "#FFFFFF"},
             {0x000A0B0C, "#0C0B0A"},
             {0xFF0000AB, "#AB0000"},
         }) {
        EXPECT_EQ(ColorToHtml(c.colour), c.html);
    }
}

TEST(RoundTo, RoundsHalfUpAtTheGivenDigits) {
    struct Case {
        double value;
        int digits;
        double rounded;
    };
    for (const auto& c : std::vector<Case>{
             {1.234, 2, 1.23},
             {1.235001, 2, 1.24},
             {12.5, 0, 13.0},
             {1234.0, -2, 1200.0},
             {-1.26, 1, -1.2},
         }) {
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.digits), c.rounded) << c.value << " " << c.digits;
    }
}
