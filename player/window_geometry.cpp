/*
 * Computes the player window's size, position, frame and stacking from plain setting values. A
 * screen-saver run covers the desktop outright. Otherwise the size comes from the shape picture,
 * or from the size mode plus the title-bar frame. Full-screen size mode stops there at (0, 0); any
 * other mode places the window by a preset or custom position, clamped to non-negative
 * coordinates.
 */
#include "player/window_geometry.h"

#include <algorithm>

namespace player {

namespace {

Size SizeBySizeMode(const GeometryInput& in, Size frame, Placement& out) {
    switch (static_cast<SizeMode>(in.sizeMode)) {
    case SizeMode::FirstMovie: {
        // With an empty playlist, FirstMovie falls back to 200 x 100 before the frame is added.
        Size s = in.itemCount > 0 ? in.items[0] : Size{200, 100};
        return {s.width + frame.width, s.height + frame.height};
    }
    case SizeMode::LargestMovie: {
        Size s{-1, -1};
        for (int i = 0; i < in.itemCount; ++i) {
            // For items of 640 x 480 and 800 x 400 this gives 800 x 480, since width and height
            // are taken independently.
            s.width = std::max(s.width, in.items[i].width);
            s.height = std::max(s.height, in.items[i].height);
        }
        return {s.width + frame.width, s.height + frame.height};
    }
    case SizeMode::FullScreen:
        out.kind = Placement::Kind::CoverDesktop;
        out.topmost = true;
        return {in.desktop.Width(), in.desktop.Height()};
    case SizeMode::PercentOfWorkArea:
        // Multiplies before dividing: 50 percent of a 1366-wide work area gives 683.
        return {in.sizePercent * in.workArea.Width() / 100, in.sizePercent * in.workArea.Height() / 100};
    // A fixed size ignores the frame.
    case SizeMode::Fixed: return {in.fixedWidth, in.fixedHeight};
    }
    return {200, 100};
}

// The nine preset places, numbered row by row. The left and top edges are the
// screen's 0, not the work area's.
void PresetPosition(const GeometryInput& in, Placement& out) {
    const Rect& a = in.workArea;
    const int cx = (a.left + a.right) / 2 - out.width / 2;
    const int cy = (a.top + a.bottom) / 2 - out.height / 2;
    const int rx = a.right - out.width;
    const int by = a.bottom - out.height;
    const int mode = in.positionMode;
    if (mode < 0 || mode > 8) {
        out.x = 0;
        out.y = 0;
        return;
    }
    const int column = mode % 3;
    const int row = mode / 3;
    // Mode 5 is column 2, row 1: right-aligned and vertically centred, so x = right - width and y
    // = cy.
    out.x = column == 0 ? 0 : column == 1 ? cx : rx;
    out.y = row == 0 ? 0 : row == 1 ? cy : by;
}

void CustomPosition(const GeometryInput& in, Placement& out) {
    // From the right edge: a work area ending at 1366, a width of 800 and an offset of 10 give x =
    // 556.
    out.x = in.customFromLeft ? in.offsetLeft : in.workArea.right - out.width - in.offsetRight;
    out.y = in.customFromTop ? in.offsetTop : in.workArea.bottom - out.height - in.offsetBottom;
}

}  // namespace

Placement ComputeWindowPlacement(const GeometryInput& in) {
    Placement out;
    if (in.screenSaverRun) {
        out.width = in.desktop.Width();
        out.height = in.desktop.Height();
        out.x = in.desktop.left;
        out.y = in.desktop.top;
        out.kind = Placement::Kind::CoverDesktop;
        out.topmost = true;
        return out;
    }

    if (static_cast<WindowMode>(in.windowMode) == WindowMode::Shaped) {
        Size s = in.shapeImage.width > 0 && in.shapeImage.height > 0 ? in.shapeImage : Size{200, 100};
        out.width = s.width;
        out.height = s.height;
    } else {
        if (in.titleBar) {
            Size frame = static_cast<WindowMode>(in.windowMode) == WindowMode::Skinned ? in.skinFrame
                                                                                       : in.platformFrame;
            out.frameWidth = frame.width;
            out.frameHeight = frame.height;
        }
        Size s = SizeBySizeMode(in, {out.frameWidth, out.frameHeight}, out);
        out.width = s.width;
        out.height = s.height;
    }

    if (static_cast<SizeMode>(in.sizeMode) == SizeMode::FullScreen) {
        // Full screen covers the desktop; a shaped window keeps its picture's size and
        // is left where it is.
        if (out.kind != Placement::Kind::CoverDesktop) out.kind = Placement::Kind::Keep;
        out.x = 0;
        out.y = 0;
        return out;
    }

    if (in.presetPosition)
        PresetPosition(in, out);
    else
        CustomPosition(in, out);
    // Without the clamp, a window larger than the work area, or a large right or bottom offset,
    // would start off screen to the left or top.
    out.x = std::max(out.x, 0);
    out.y = std::max(out.y, 0);
    out.topmost = in.alwaysOnTop;
    return out;
}

}  // namespace player
