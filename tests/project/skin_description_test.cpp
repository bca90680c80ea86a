/*
 * Checks SkinDescription's zero defaults, the order in which SkinValuesInStoredOrder lays out its
 * integers, and how ReadSkinTextFrom parses keyword text. The parsing tests cover case-insensitive
 * keywords, skipped words, a later group replacing an earlier one, and a non-number ending a
 * group. The file test covers a missing file and CRLF line endings.
 */
#include <gtest/gtest.h>

#include "project/skin_description.h"
#include "tests/support/temp_dir.h"

TEST(SkinDescription, DefaultsAnchorButtonsRightAndTextLeft) {
    SkinDescription skin;
    EXPECT_EQ(skin.border, (SkinRect{0, 0, 0, 0}));
    for (const SkinButton& button : {skin.minButton, skin.maxButton, skin.exitButton})
        EXPECT_EQ(button, (SkinButton{0, 0, 0, 0, 2, 1}));
    EXPECT_EQ(skin.view, (SkinRect{0, 0, 0, 0}));
    EXPECT_EQ(skin.text, (SkinTextRect{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(skin.textColor, (SkinRgb{0, 0, 0}));
    EXPECT_EQ(skin.size, (SkinSize{0, 0}));
    EXPECT_EQ(skin.bgrColor, (SkinRgb{0, 0, 0}));
}

TEST(SkinDescription, StoredOrderIsGroupOrderWithTextAlignmentLast) {
    SkinDescription skin;
    auto values = SkinValuesInStoredOrder(skin);
    // Writing i + 1 into each slot shows which field each position maps to: 4 + 6 + 6 + 6 + 4 + 7
    // + 3 + 2 + 3 = 41 values.
    for (int i = 0; i < kSkinValueCount; ++i) *values[i] = i + 1;
    EXPECT_EQ(skin.border, (SkinRect{1, 2, 3, 4}));
    EXPECT_EQ(skin.minButton, (SkinButton{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(skin.maxButton, (SkinButton{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(skin.exitButton, (SkinButton{17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(skin.view, (SkinRect{23, 24, 25, 26}));
    EXPECT_EQ(skin.text, (SkinTextRect{27, 28, 29, 30, 31, 32, 33}));
    EXPECT_EQ(skin.textColor, (SkinRgb{34, 35, 36}));
    EXPECT_EQ(skin.size, (SkinSize{37, 38}));
    EXPECT_EQ(skin.bgrColor, (SkinRgb{39, 40, 41}));
    // The three stored parts together cover every value exactly once.
    EXPECT_EQ(kSkinPart1Count + kSkinPart2Count + kSkinPart3Count, kSkinValueCount);
}

TEST(SkinText, TextKeywordListsAlignmentFifth) {
    SkinDescription skin;
    // In text the fifth number (3) is the alignment and the sixth and seventh (2, 1) are the
    // anchors, unlike the stored order, which puts alignment after the anchors.
    ReadSkinTextFrom("Text 10 8 75 25 3 2 1", skin);
    EXPECT_EQ(skin.text.left, 10);
    EXPECT_EQ(skin.text.top, 8);
    EXPECT_EQ(skin.text.right, 75);
    EXPECT_EQ(skin.text.bottom, 25);
    EXPECT_EQ(skin.text.horizontalAnchor, 2);
    EXPECT_EQ(skin.text.verticalAnchor, 1);
    EXPECT_EQ(skin.text.alignment, 3);
}

TEST(SkinText, EveryKeywordFillsItsGroupInAnyCase) {
    SkinDescription skin;
    // Spaces, tabs and newlines all separate words, and keyword case does not matter.
    ReadSkinTextFrom(
        "border 1 2 3 4\n MINBUTTON 5 6 7 8 1 2\tMaxButton 9 10 11 12 2 2\n"
        "ExitButton 13 14 15 16 1 1 View 17 18 19 20 size 300 200\n"
        "TextColor 255 128 0 BgrColor 1 2 3",
        skin);
    EXPECT_EQ(skin.border, (SkinRect{1, 2, 3, 4}));
    EXPECT_EQ(skin.minButton, (SkinButton{5, 6, 7, 8, 1, 2}));
    EXPECT_EQ(skin.maxButton, (SkinButton{9, 10, 11, 12, 2, 2}));
    EXPECT_EQ(skin.exitButton, (SkinButton{13, 14, 15, 16, 1, 1}));
    EXPECT_EQ(skin.view, (SkinRect{17, 18, 19, 20}));
    EXPECT_EQ(skin.size, (SkinSize{300, 200}));
    EXPECT_EQ(skin.textColor, (SkinRgb{255, 128, 0}));
    EXPECT_EQ(skin.bgrColor, (SkinRgb{1, 2, 3}));
    EXPECT_EQ(skin.text, SkinTextRect{});  // absent groups keep their values
}

TEST(SkinText, OtherWordsAreSkippedAndTheLastKeywordWins) {
    SkinDescription skin;
    // "#", "my", "skin", "comment" and "words" are not keywords and are skipped; the stray -5
    // after the second Size is skipped too.
    ReadSkinTextFrom("# my skin\nSize 10 20 comment words Size 30 40 -5", skin);
    EXPECT_EQ(skin.size, (SkinSize{30, 40}));
    EXPECT_EQ(skin.border, SkinRect{});
}

TEST(SkinText, AValueThatIsNoNumberStopsTheGroupAndIsReadAsTheNextWord) {
    SkinDescription skin;
    // "View" fails as the third border value, so border keeps 7 and -8, showing negatives are
    // read, and zeros for the rest; "View" then starts its own group.
    ReadSkinTextFrom("Border 7 -8 View 1 2 3 4", skin);
    EXPECT_EQ(skin.border, (SkinRect{7, -8, 0, 0}));
    EXPECT_EQ(skin.view, (SkinRect{1, 2, 3, 4}));
}

TEST(SkinText, ANumberFollowedByLettersLeavesTheLettersAsAWord) {
    SkinDescription skin;
    ReadSkinTextFrom("Size 12View 1 2 3 4", skin);
    // "12" fills the width; "View" then fails as the height and starts its own group.
    EXPECT_EQ(skin.size, (SkinSize{12, 0}));
    EXPECT_EQ(skin.view, (SkinRect{1, 2, 3, 4}));
}

TEST(SkinText, ReadsAFileAndIgnoresAnAbsentOne) {
    TempDir dir;
    SkinDescription skin;
    // A missing file leaves the description unchanged.
    ReadSkinText(dir / "absent.txt", skin);
    EXPECT_EQ(skin, SkinDescription{});
    // CRLF line endings parse like plain whitespace.
    WriteFileBytes(dir / "blue.txt", "BgrColor 0 0 255\r\nSize 640 480\r\n");
    ReadSkinText(dir / "blue.txt", skin);
    EXPECT_EQ(skin.bgrColor, (SkinRgb{0, 0, 255}));
    EXPECT_EQ(skin.size, (SkinSize{640, 480}));
}
