/*
 * Pure integer arithmetic for placing a picture inside a rectangle and for colouring the
 * checkerboard behind it; nothing here keeps state.
 */
#include "images/picture_placement.h"

#include <algorithm>

PicturePlacement CentredPlacement(int left, int top, int right, int bottom, int width, int height) {
    return {std::max(left, (right - left - width) / 2), std::max(top, (bottom - top - height) / 2), width,
            height};
}

PicturePlacement FittedPlacement(int left, int top, int right, int bottom, int width, int height, bool fit) {
    int rw = right - left, rh = bottom - top;
    PicturePlacement p{0, 0, rw, rh};
    if (fit && width > 0 && height > 0) {
        // The 1.0 cap means a picture is never enlarged: 400 x 300 in a 200 x 200 rectangle takes
        // min(0.5, 0.667, 1) = 0.5 and becomes 200 x 150.
        double scale = std::min({static_cast<double>(rw) / width, static_cast<double>(rh) / height, 1.0});
        p.width = static_cast<int>(width * scale);
        p.height = static_cast<int>(height * scale);
    }
    p.x = left + rw / 2 - p.width / 2;
    p.y = top + rh / 2 - p.height / 2;
    return p;
}

int CheckerSquareStart(int v) {
    // Rounds toward minus infinity, unlike plain division: v = -1 gives square -1 and start -25,
    // while v = 24 gives start 0.
    int square = v >= 0 ? v / kCheckerSquare : -((-v + kCheckerSquare - 1) / kCheckerSquare);
    return square * kCheckerSquare;
}

uint32_t CheckerColor(int x, int y) {
    int column = CheckerSquareStart(x) / kCheckerSquare, row = CheckerSquareStart(y) / kCheckerSquare;
    return ((column + row) & 1) ? kCheckerDark : kCheckerLight;
}
