/*
 * Checks three placement helpers against fixed numbers. FittedPlacement shrinks a picture into a
 * box, keeping its aspect, and centres it, or fills the whole box when fitting is off.
 * CentredPlacement keeps the natural size. CheckerColor and CheckerSquareStart split the plane
 * into 25-pixel squares.
 */
#include <gtest/gtest.h>

#include <vector>

#include "images/picture_placement.h"

namespace {

TEST(PicturePlacement, FittedNeverEnlargesAndCentres) {
    struct Case {
        int left, top, right, bottom, w, h;
        bool fit;
        PicturePlacement want;
    };
    // A picture already inside the box keeps its size: 50x50 in 200x100 lands at 100 - 25 = 75 and
    // 50 - 25 = 25. A 400x100 picture scales by 1/2 to 200x50 with y = 50 - 25 = 25. With fit off
    // the picture takes the whole box whatever its size, even 5x5.
    for (const auto& c : std::vector<Case>{
             {0, 0, 200, 100, 50, 50, true, {75, 25, 50, 50}},
             {0, 0, 200, 100, 400, 100, true, {0, 25, 200, 50}},
             {0, 0, 200, 100, 100, 400, true, {88, 0, 25, 100}},   // 12 / 2 - 25 / 2: integer halves
             {10, 20, 110, 70, 300, 50, true, {10, 37, 100, 16}},  // scale 1/3: 16.67 truncated
             {0, 0, 200, 100, 50, 50, false, {0, 0, 200, 100}},
             {10, 20, 110, 70, 5, 5, false, {10, 20, 100, 50}},
         }) {
        PicturePlacement p = FittedPlacement(c.left, c.top, c.right, c.bottom, c.w, c.h, c.fit);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.want.height) << c.w << "x" << c.h;
    }
}

TEST(PicturePlacement, CentredKeepsTheNaturalSizeAndNeverStartsBeforeTheCorner) {
    PicturePlacement p = CentredPlacement(0, 0, 100, 100, 2, 2);
    EXPECT_EQ(p.x, 49);
    EXPECT_EQ(p.y, 49);
    EXPECT_EQ(p.width, 2);
    // A picture larger than its box is clamped to the box's top-left corner instead of getting an
    // offset before it.
    p = CentredPlacement(5, 5, 25, 25, 30, 30);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    // The offset here is the leftover space halved, not half the box minus half the picture: for
    // y, (50 - 11) / 2 = 19, where 50 / 2 - 11 / 2 would give 20.
    p = CentredPlacement(0, 0, 101, 50, 10, 11);  // (91 / 2, 39 / 2) truncated
    EXPECT_EQ(p.x, 45);
    EXPECT_EQ(p.y, 19);
}

TEST(PicturePlacement, CheckerSquaresAlternateFromTheOrigin) {
    EXPECT_EQ(CheckerColor(0, 0), kCheckerLight);
    EXPECT_EQ(CheckerColor(24, 24), kCheckerLight);
    EXPECT_EQ(CheckerColor(25, 0), kCheckerDark);
    EXPECT_EQ(CheckerColor(25, 25), kCheckerLight);
    // Square indices round toward negative infinity, so x = -1 falls in the square starting at
    // -25, which is dark, and 49 lies in the square starting at 25.
    EXPECT_EQ(CheckerColor(-1, 0), kCheckerDark);
    EXPECT_EQ(CheckerSquareStart(-1), -25);
    EXPECT_EQ(CheckerSquareStart(49), 25);
}

}  // namespace
