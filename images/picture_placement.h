#pragma once
#include <cstdint>

// Where a picture lands when it is drawn into a rectangle (left, top, right, bottom;
// right and bottom exclusive). Pure arithmetic, shared by the painters and their tests.
struct PicturePlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

// Natural size at x = max(left, (right - left - width) / 2) and likewise for y,
// the halves truncated toward zero.
PicturePlacement CentredPlacement(int left, int top, int right, int bottom, int width, int height);

// With fit: scaled by min(rectangle width / width, rectangle height / height), never
// above 1, each side truncated; without fit: the rectangle's size. Centred at
// left + rectangle width / 2 - destination width / 2 (integer halves), same for y.
PicturePlacement FittedPlacement(int left, int top, int right, int bottom, int width, int height, bool fit);

// The checkerboard behind a picture: 25 x 25 squares counted from the drawing origin,
// 0x969696 where column + row is even and 0x808080 where it is odd.
constexpr int kCheckerSquare = 25;
constexpr uint32_t kCheckerLight = 0x969696;
constexpr uint32_t kCheckerDark = 0x808080;
uint32_t CheckerColor(int x, int y);
// The first coordinate of the square that holds v.
int CheckerSquareStart(int v);
