#include "player/overlay_placement.h"

#include <gtest/gtest.h>

using player::OverlayBox;
using player::PlaceOverlay;

namespace {

// A caption that always measures w x h, whatever the limit; records the limit asked.
player::CaptionMeasure MeasuredAs(int w, int h, int* limit = nullptr) {
    return [=](int& width, int& height) {
        if (limit) *limit = width;
        width = w;
        height = h;
    };
}

}  // namespace

// A 100 x 40 picture without caption in the movie area (0, 0)-(640, 480).
TEST(OverlayPlacement, PictureAloneAtEachPlace) {
    const std::vector<std::pair<int, OverlayBox>> cases{
        {0, {0, 0, 100, 40}},     {1, {270, 0, 100, 40}},   {2, {540, 0, 100, 40}}, {3, {270, 220, 100, 40}},
        {4, {0, 220, 100, 40}},   {5, {540, 220, 100, 40}}, {6, {0, 440, 100, 40}}, {7, {270, 440, 100, 40}},
        {8, {540, 440, 100, 40}}, {9, {0, 0, 100, 40}},     {-1, {0, 0, 100, 40}},
    };
    for (auto [position, expected] : cases)
        EXPECT_EQ(PlaceOverlay(0, 0, 640, 480, position, true, 100, 40, false, MeasuredAs(0, 0)).picture,
                  expected)
            << position;
}

TEST(OverlayPlacement, CaptionGoesBesideThePicture) {
    int limit = 0;
    // Place 2: the caption goes left of the picture; its box is 200 x (30 + 10).
    auto layout = PlaceOverlay(0, 0, 640, 480, 2, true, 100, 40, true, MeasuredAs(200, 30, &limit));
    EXPECT_EQ(limit, 640 - 100 - 5);
    EXPECT_EQ(layout.picture, (OverlayBox{540, 0, 100, 40}));
    EXPECT_EQ(layout.caption, (OverlayBox{335, 0, 200, 40}));
    // Place 1: the pair is centred together; the caption goes right of the picture.
    layout = PlaceOverlay(10, 20, 640, 480, 1, true, 100, 40, true, MeasuredAs(200, 30));
    EXPECT_EQ(layout.picture, (OverlayBox{10 + 320 - 50 - 100, 20, 100, 40}));
    EXPECT_EQ(layout.caption, (OverlayBox{10 + 320 - 50 - 100 + 105, 20, 200, 40}));
    // Outside the nine places the caption goes to the origin.
    layout = PlaceOverlay(10, 20, 640, 480, 12, true, 100, 40, true, MeasuredAs(200, 30));
    EXPECT_EQ(layout.caption, (OverlayBox{0, 0, 200, 40}));
}

TEST(OverlayPlacement, CaptionAlone) {
    const std::vector<std::pair<int, OverlayBox>> cases{
        {7, {220, 440, 200, 40}}, {0, {0, 0, 200, 40}},     {5, {440, 220, 200, 40}},
        {3, {220, 220, 200, 40}}, {8, {440, 440, 200, 40}}, {11, {0, 0, 200, 40}},
    };
    for (auto [position, expected] : cases)
        EXPECT_EQ(PlaceOverlay(0, 0, 640, 480, position, false, 0, 0, true, MeasuredAs(200, 30)).caption,
                  expected)
            << position;
}

// Before measuring, the caption box is MW - 5 wide and 50 high, or MH - 10 when the
// movie area is lower than 60.
TEST(OverlayPlacement, ShortMovieAreaLimitsTheCaptionHeightBeforeMeasuring) {
    int heightIn = 0;
    int widthIn = 0;
    auto measure = [&](int& width, int& height) {
        widthIn = width;
        heightIn = height;
    };
    PlaceOverlay(0, 0, 300, 40, 0, false, 0, 0, true, measure);
    EXPECT_EQ(widthIn, 295);
    EXPECT_EQ(heightIn, 30);
    PlaceOverlay(0, 0, 300, 400, 0, false, 0, 0, true, measure);
    EXPECT_EQ(heightIn, 50);
}

// An unmeasured picture (0 x 0): the caption starts 5 pixels right of its place.
TEST(OverlayPlacement, UnmeasuredPictureLeavesTheCaptionFivePixelsIn) {
    auto layout = PlaceOverlay(0, 0, 640, 480, 0, true, 0, 0, true, MeasuredAs(200, 30));
    EXPECT_EQ(layout.picture, (OverlayBox{0, 0, 0, 0}));
    EXPECT_EQ(layout.caption, (OverlayBox{5, 0, 200, 40}));
}
