#pragma once
// Where the overlay picture and the caption go in the movie area, for the nine
// overlay places (0 top left, 1 top centre, 2 top right, 3 centre, 4 middle left,
// 5 middle right, 6 bottom left, 7 bottom centre, 8 bottom right).
#include <functional>

namespace player {

struct OverlayBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OverlayBox&) const = default;
};

struct OverlayLayout {
    OverlayBox picture;  // meaningful when the picture takes part
    OverlayBox caption;  // meaningful when the caption takes part
};

// Measures the caption: the width limit goes in, the measured width and height (each
// with its margin of 10) come out.
using CaptionMeasure = std::function<void(int& width, int& height)>;

// The movie area's left, top, width and height; lw x lh is the picture's own size.
OverlayLayout PlaceOverlay(int left, int top, int width, int height, int position, bool picture, int lw,
                           int lh, bool caption, const CaptionMeasure& measure);

}  // namespace player
