#pragma once
// Size and place of the player window, computed from the settings as plain values so
// that the arithmetic can be checked without a window system.

#include "project/project_options.h"

namespace player {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct Size {
    int width = 0;
    int height = 0;
};

struct GeometryInput {
    bool screenSaverRun = false;
    int windowMode = 0;
    int sizeMode = 0;
    Rect desktop;   // the primary screen, origin (0, 0)
    Rect workArea;  // the screen without the panels
    // The shape picture's pixel size in Shaped mode; width 0 when it could not be loaded.
    Size shapeImage;
    // Frame around the movie area: skin design size minus view, or window minus client.
    bool titleBar = false;
    Size skinFrame;
    Size platformFrame;
    // Sizes of the playlist items, in playlist order.
    const Size* items = nullptr;
    int itemCount = 0;
    int sizePercent = 100;
    int fixedWidth = 0;
    int fixedHeight = 0;
    bool presetPosition = true;
    int positionMode = 0;
    bool customFromLeft = true;
    bool customFromTop = true;
    int offsetLeft = 0;
    int offsetTop = 0;
    int offsetRight = 0;
    int offsetBottom = 0;
    bool alwaysOnTop = false;
};

struct Placement {
    int x = 0;
    int y = 0;
    int width = 200;
    int height = 100;
    int frameWidth = 0;
    int frameHeight = 0;
    // What happens to the window: moved over the whole desktop without repainting
    // (screen-saver run, full screen), moved to (x, y) with its size and repainted and
    // moved there again a moment later (Place), or left where it is (a shaped window
    // in full-screen size mode).
    enum class Kind { CoverDesktop, Place, Keep } kind = Kind::Place;
    bool topmost = false;
};

Placement ComputeWindowPlacement(const GeometryInput& in);

}  // namespace player
