/*
 * Tests ComputeWindowPlacement, which turns a GeometryInput into a Placement with no window
 * involved. The cases cover preset positions on the work area and custom offsets clamped at zero.
 * They also cover sizes taken from the playlist movies plus a frame, a percentage of the work
 * area, or fixed values, with a skin or a shape image changing the size or frame. Full screen and
 * screen-saver runs cover the whole desktop.
 */
#include "player/window_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using player::ComputeWindowPlacement;
using player::GeometryInput;
using player::Placement;
using player::Rect;
using player::Size;

namespace {

// The desktop is always 1024 x 768. With sizeMode 4, the cases below show the fixed size being
// used as is.
GeometryInput Standard(Rect workArea, int sizeMode = 4, int w = 300, int h = 200) {
    GeometryInput in;
    in.desktop = {0, 0, 1024, 768};
    in.workArea = workArea;
    in.sizeMode = sizeMode;
    in.fixedWidth = w;
    in.fixedHeight = h;
    return in;
}

}  // namespace

TEST(WindowGeometry, PresetPositionsOnTheWorkArea) {
    struct Case {
        Rect workArea;
        int width, positionMode;
        int x, y;
    };
    // Mode 4 centres: (1024 - 300) / 2 = 362 and (738 - 200) / 2 = 269. Mode 1 gives (1023 - 301)
    // / 2 = 361 with y = 0. Right and bottom edges give 1024 - 300 = 724 and 738 - 200 = 538. Mode
    // 0 and unknown modes give 0, 0.
    for (const Case& c : std::vector<Case>{
             {{0, 0, 1024, 738}, 300, 4, 362, 269},
             {{0, 0, 1023, 738}, 301, 1, 361, 0},
             {{60, 0, 1024, 768}, 300, 0, 0, 0},  // task bar on the left: still x = 0
             {{0, 0, 1024, 738}, 300, 2, 724, 0},
             {{0, 0, 1024, 738}, 300, 8, 724, 538},
             {{0, 0, 1024, 738}, 300, 6, 0, 538},
             {{0, 0, 1024, 738}, 300, 5, 724, 269},
             {{0, 0, 1024, 738}, 300, 9, 0, 0},  // unknown place
         }) {
        GeometryInput in = Standard(c.workArea, 4, c.width, 200);
        in.positionMode = c.positionMode;
        Placement p = ComputeWindowPlacement(in);
        EXPECT_EQ(p.x, c.x) << "mode " << c.positionMode;
        EXPECT_EQ(p.y, c.y) << "mode " << c.positionMode;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.kind, Placement::Kind::Place);
    }
}

// 80% of 1024 is 819.2, truncated to 819, and 80% of 738 is 590.4, truncated to 590. The frame is
// reported separately and not added.
TEST(WindowGeometry, PercentOfWorkAreaIgnoresTheFrame) {
    GeometryInput in = Standard({0, 0, 1024, 738}, 3);
    in.sizePercent = 80;
    in.titleBar = true;
    in.platformFrame = {8, 30};
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.width, 819);
    EXPECT_EQ(p.height, 590);
    EXPECT_EQ(p.frameWidth, 8);
    EXPECT_EQ(p.frameHeight, 30);
}

TEST(WindowGeometry, MovieSizesAddTheFrame) {
    std::vector<Size> items{{320, 240}, {640, 100}, {100, 480}};
    struct Case {
        int sizeMode;
        const Size* items;
        int count;
        bool titleBar;
        int width, height;
    };
    // Mode 0 takes the first item, 320 + 10 by 240 + 30, with the frame added only when there is a
    // title bar. Mode 1 takes the largest of each side, 640 + 10 by 480 + 30. An empty playlist
    // gives 200 x 100 or -1 x -1 before the frame, and mode 7 gives 200 x 100 with no frame.
    for (const Case& c : std::vector<Case>{
             {0, items.data(), 3, true, 330, 270},
             {0, items.data(), 3, false, 320, 240},
             {1, items.data(), 3, true, 650, 510},
             {0, nullptr, 0, true, 210, 130},  // empty playlist: 200 x 100 plus frame
             {1, nullptr, 0, true, 9, 29},     // empty playlist: -1 x -1 plus frame
             {7, items.data(), 3, true, 200, 100},
         }) {
        GeometryInput in = Standard({0, 0, 1024, 738}, c.sizeMode);
        in.items = c.items;
        in.itemCount = c.count;
        in.titleBar = c.titleBar;
        in.platformFrame = {10, 30};
        Placement p = ComputeWindowPlacement(in);
        EXPECT_EQ(p.width, c.width) << "sizeMode " << c.sizeMode;
        EXPECT_EQ(p.height, c.height) << "sizeMode " << c.sizeMode;
    }
}

TEST(WindowGeometry, SkinnedFrameComesFromTheSkinDesign) {
    std::vector<Size> items{{320, 240}};
    GeometryInput in = Standard({0, 0, 1024, 738}, 0);
    // windowMode 4 uses the skin frame in place of the platform frame: 320 + 40 = 360 and 240 + 60
    // = 300.
    in.windowMode = 4;
    in.titleBar = true;
    in.skinFrame = {40, 60};
    in.platformFrame = {10, 30};
    in.items = items.data();
    in.itemCount = 1;
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.width, 360);
    EXPECT_EQ(p.height, 300);
}

TEST(WindowGeometry, CustomPositionFromTheRightClampsToZero) {
    GeometryInput in = Standard({0, 0, 1024, 738});
    in.presetPosition = false;
    in.customFromLeft = false;
    // 1024 - 300 - 5000 is negative and is clamped to 0.
    in.offsetRight = 5000;
    in.customFromTop = true;
    in.offsetTop = 17;
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 17);

    in.offsetRight = 24;
    in.customFromTop = false;
    in.offsetBottom = 38;
    p = ComputeWindowPlacement(in);
    // From the right and bottom: 1024 - 300 - 24 = 700 and 738 - 200 - 38 = 500.
    EXPECT_EQ(p.x, 1024 - 300 - 24);
    EXPECT_EQ(p.y, 738 - 200 - 38);
}

TEST(WindowGeometry, FullScreenCoversTheDesktopAndIsTopmost) {
    GeometryInput in = Standard({0, 0, 1024, 738}, 2);
    in.presetPosition = false;
    in.offsetLeft = 50;
    in.alwaysOnTop = false;
    // Full screen ignores the offset and the alwaysOnTop setting; it covers the whole desktop (768
    // high, not the work area's 738) and is always topmost.
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.kind, Placement::Kind::CoverDesktop);
    EXPECT_TRUE(p.topmost);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
}

TEST(WindowGeometry, ScreenSaverRunCoversTheDesktopWhateverTheSettings) {
    GeometryInput in = Standard({0, 0, 1024, 738}, 4);
    // The screen-saver run overrides both the fixed size mode and bottom-right position 8.
    in.screenSaverRun = true;
    in.positionMode = 8;
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.kind, Placement::Kind::CoverDesktop);
    EXPECT_EQ(p.width, 1024);
    EXPECT_EQ(p.height, 768);
    EXPECT_EQ(p.x, 0);
}

TEST(WindowGeometry, ShapedWindowTakesThePictureSize) {
    GeometryInput in = Standard({0, 0, 1024, 738}, 4);
    in.windowMode = 3;
    in.titleBar = true;
    in.platformFrame = {10, 30};
    in.shapeImage = {150, 90};
    in.positionMode = 4;
    // A shaped window takes the image size with no frame, even with a title bar, and is centred:
    // (1024 - 150) / 2 = 437.
    Placement p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.width, 150);
    EXPECT_EQ(p.height, 90);
    EXPECT_EQ(p.frameWidth, 0);
    EXPECT_EQ(p.x, 512 - 75);
    EXPECT_EQ(p.kind, Placement::Kind::Place);

    in.shapeImage = {};  // could not be loaded
    // An empty shape size falls back to 200 x 100.
    p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 100);

    in.sizeMode = 2;  // full screen: the shaped window is left where it is
    p = ComputeWindowPlacement(in);
    EXPECT_EQ(p.kind, Placement::Kind::Keep);
}

TEST(WindowGeometry, AlwaysOnTopMakesThePlacedWindowTopmost) {
    GeometryInput in = Standard({0, 0, 1024, 738});
    // Without alwaysOnTop a normally placed window is not topmost.
    EXPECT_FALSE(ComputeWindowPlacement(in).topmost);
    in.alwaysOnTop = true;
    EXPECT_TRUE(ComputeWindowPlacement(in).topmost);
}
