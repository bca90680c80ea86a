/*
 * Tests conversions between single-byte Windows-1252 text, code points, UTF-8 and UTF-16LE.
 * AnsiCharacter and AnsiByte map a byte to a code point and back, and AnsiToUtf8 and Utf8ToAnsi
 * convert whole strings. The cases cover the 0x80–0x9F range, bytes with no assigned character,
 * characters outside the code page, and malformed input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/code_page.h"

TEST(CodePage, HighBytesAreWindows1252Characters) {
    struct Case {
        unsigned char byte;
        char32_t character;
        const char* utf8;
    };
    for (const Case& c : std::vector<Case>{{0x41, U'A', "A"},
                                           {0x80, U'€', "€"},
                                           {0x8A, U'Š', "Š"},
                                           {0x93, U'“', "“"},
                                           {0x99, U'™', "™"},
                                           {0x9F, U'Ÿ', "Ÿ"},
                                           {0xA0, U'\xA0', "\xC2\xA0"},
                                           {0xE9, U'é', "é"},
                                           {0xFF, U'ÿ', "ÿ"}}) {
        EXPECT_EQ(AnsiCharacter(c.byte), c.character) << int(c.byte);
        EXPECT_EQ(AnsiByte(c.character), c.byte) << int(c.byte);
        EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    }
}

TEST(CodePage, UnassignedBytesRoundTripAsControlCharacters) {
    // These five bytes have no character in the code page. Each maps to the control code point of
    // the same value, so converting to UTF-8 and back gives the same byte.
    for (unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(AnsiCharacter(byte), char32_t(byte));
        std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one);
    }
    std::string every;
    // Starting at 1 puts every byte value except zero through one round trip.
    for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(every)), every);
}

TEST(CodePage, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(AnsiByte(U'\x80'), -1);  // the control character, not the euro sign
    EXPECT_EQ(AnsiByte(U'Ж'), -1);
    // Each character the code page lacks becomes a single '?', however many UTF-8 bytes it takes.
    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9 \xD0\x96 \xE2\x82\xAC"), "caf\xE9 ? \x80");
    // Malformed UTF-8 also becomes '?', one per bad sequence, and the byte after a broken sequence
    // is kept.
    EXPECT_EQ(Utf8ToAnsi("a\xC3(b\xFF"), "a?(b?");
}

TEST(CodePage, Utf16PairsJoinAndLoneSurrogatesAreReplaced) {
    // The input is raw UTF-16LE, two bytes per unit, so each string gets an explicit length to
    // keep its embedded zero bytes.
    EXPECT_EQ(Utf16LeToUtf8(std::string("A\0\xAC\x20", 4)), "A€");
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x3D\xD8\x00\xDE", 4)), "😀");
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x3D\xD8"
                                        "A\0",
                                        4)),
              "\xEF\xBF\xBD"
              "A");
}
