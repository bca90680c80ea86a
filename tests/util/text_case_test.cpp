/*
 * Checks the case helpers of util/text_case.h at three levels: byte-wise ASCII functions that
 * touch only A–Z and a–z, per-code-point mapping to upper, lower and folded case, and UTF-8 text
 * functions built on these. The expectations pin one-way mappings, letters with no case partner
 * and bytes that are not UTF-8, so a change to the mapping tables or to the decoding shows up
 * here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text_case.h"

// The characters @, [, ` and { sit directly next to the letter ranges, so an off-by-one range
// check would change them; bytes of 0x80 and above must pass through untouched.
TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(LowerAscii("Movie.SWF @[`{ \xC3\x84"), "movie.swf @[`{ \xC3\x84");
    EXPECT_EQ(UpperAscii("movie.swf @[`{ \xC3\xA4"), "MOVIE.SWF @[`{ \xC3\xA4");
    EXPECT_TRUE(EqualsIgnoringAsciiCase("FSCommand:", "fscommand:"));
    // The lengths differ by one, so a matching prefix alone must not count as equal.
    EXPECT_FALSE(EqualsIgnoringAsciiCase("fscommand", "fscommand:"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));  // 0x40 and 0x60 are no letters
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("FSCOMMAND:quit", "fscommand:"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("fs", "fscommand:"));
    EXPECT_TRUE(EndsWithIgnoringAsciiCase("picture.JPG", ".jpg"));
    // A suffix longer than the text gives false rather than comparing before the text's start.
    EXPECT_FALSE(EndsWithIgnoringAsciiCase("jpg", "x.jpg"));
}

// Each pair is checked both ways and for idempotence: lowering a lower-case letter or raising an
// upper-case one returns it unchanged. The pairs sit at block ends and at spots where a table
// keyed on ranges is easy to get wrong, such as Ÿ, whose lower form lies in another block.
TEST(UnicodeCase, MapsUpperAndLowerPairsOfEachScript) {
    struct Pair {
        char32_t upper, lower;
    };
    for (auto [upper, lower] : std::vector<Pair>{
             {U'A', U'a'}, {U'Z', U'z'},  {U'À', U'à'}, {U'Þ', U'þ'}, {U'Ā', U'ā'}, {U'Ĺ', U'ĺ'},
             {U'Ň', U'ň'}, {U'Ŋ', U'ŋ'},  {U'Ŷ', U'ŷ'}, {U'Ÿ', U'ÿ'}, {U'Ž', U'ž'}, {U'Ά', U'ά'},
             {U'Ί', U'ί'}, {U'Ό', U'ό'},  {U'Ώ', U'ώ'}, {U'Α', U'α'}, {U'Ω', U'ω'}, {U'Σ', U'σ'},
             {U'Ϙ', U'ϙ'}, {U'Ͻ', U'ͻ'},  {U'Ѐ', U'ѐ'}, {U'Џ', U'џ'}, {U'А', U'а'}, {U'Я', U'я'},
             {U'Ѡ', U'ѡ'}, {U'Ӏ', U'ӏ'},  {U'Ӂ', U'ӂ'}, {U'Ӿ', U'ӿ'}, {U'Ա', U'ա'}, {U'Ḁ', U'ḁ'},
             {U'Ỹ', U'ỹ'}, {U'Ｚ', U'ｚ'}}) {
        // The code point is printed in hex so a failure names the character.
        EXPECT_EQ(LowerCase(upper), lower) << std::hex << uint32_t(upper);
        EXPECT_EQ(UpperCase(lower), upper) << std::hex << uint32_t(lower);
        EXPECT_EQ(LowerCase(lower), lower) << std::hex << uint32_t(lower);
        EXPECT_EQ(UpperCase(upper), upper) << std::hex << uint32_t(upper);
    }
}

// Each row gives a character's upper, lower and folded forms, and folding is not always lowering:
// final sigma lowers to itself but folds to σ, and İ folds to itself because only Turkic rules map
// it to i.
TEST(UnicodeCase, OneWayMappingsAndCaselessCharacters) {
    struct Case {
        char32_t c, upper, lower, folded;
    };
    for (const Case& c :
         std::vector<Case>{{U'ς', U'Σ', U'ς', U'σ'},                  // final sigma
                           {U'ſ', U'S', U'ſ', U's'},                  // long s
                           {U'\xB5', U'\x39C', U'\xB5', U'\x3BC'},    // micro sign
                           {U'\x3D0', U'\x392', U'\x3D0', U'\x3B2'},  // curled beta
                           {U'ß', U'ß', U'ß', U'ß'},                  // no single upper-case letter
                           {U'ẞ', U'ẞ', U'ß', U'ß'},
                           {U'ϴ', U'ϴ', U'θ', U'θ'},
                           {U'İ', U'İ', U'i', U'İ'},  // Turkic letters fold only by Turkic rules
                           {U'ı', U'I', U'ı', U'ı'},
                           {U'ĸ', U'ĸ', U'ĸ', U'ĸ'},
                           {U'5', U'5', U'5', U'5'},
                           {U'中', U'中', U'中', U'中'}}) {
        EXPECT_EQ(UpperCase(c.c), c.upper) << std::hex << uint32_t(c.c);
        EXPECT_EQ(LowerCase(c.c), c.lower) << std::hex << uint32_t(c.c);
        EXPECT_EQ(FoldCase(c.c), c.folded) << std::hex << uint32_t(c.c);
    }
}

// ß has no single-letter upper form and stays ß, while Σ lowers to σ even at a word's end, so no
// final-sigma rule applies; bytes that do not form UTF-8, including a lone lead byte at the end,
// are copied as they are.
TEST(UnicodeCase, Utf8TextChangesCaseAndKeepsBrokenBytes) {
    EXPECT_EQ(UpperCaseUtf8("straße ÿ ωμέγα жук"), "STRAßE Ÿ ΩΜΈΓΑ ЖУК");
    EXPECT_EQ(LowerCaseUtf8("ÄÖÜ ΣΊΣΥΦΟΣ ЖУК"), "äöü σίσυφοσ жук");
    EXPECT_EQ(LowerCaseUtf8("A\xFF"
                            "B\xC3"),
              "a\xFF"
              "b\xC3");
    // Both spellings fold to the same text because ς and σ fold alike and each capital folds to
    // its lower form.
    EXPECT_EQ(FoldCaseUtf8("Ὀδυσσεύς"), FoldCaseUtf8("ὈΔΥΣΣΕΎΣ"));
}

// Folding is per code point, so ß never matches the two letters SS, and bytes that are not UTF-8
// compare by value while the letters around them still fold.
TEST(UnicodeCase, NamesCompareWithoutRegardToCase) {
    struct Case {
        const char *a, *b;
        bool equal;
    };
    for (const Case& c : std::vector<Case>{{"Intro.swf", "INTRO.SWF", true},
                                           {"Ölgemälde", "ÖLGEMÄLDE", true},
                                           {"Москва", "МОСКВА", true},
                                           {"ΟΔΟΣ", "οδος", true},
                                           {"ΟΔΟΣ", "οδοσ", true},
                                           {"Straße", "STRASSE", false},
                                           {"Intro", "Intro2", false},
                                           {"a\xFF", "A\xFF", true},
                                           {"\xFF", "\xFE", false}}) {
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}
