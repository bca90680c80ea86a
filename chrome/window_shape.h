#pragma once
// Window shapes: the geometric outlines of a drawn-frame window, the region cut from a
// picture by a key colour, and the region composed from a skin's four corner masks and
// its straight edges. All are computed for a window whose top-left corner is (0, 0);
// the dialog hands the result to the window as its mask.
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "images/picture.h"
#include "project/skin_description.h"

// Most rectangles a window shape may take: enough for any outline drawn by hand,
// while a picture of noise stays a rectangle instead of a huge region.
inline constexpr std::size_t kMaxShapeRects = std::size_t{1} << 18;

// The shape kind of a window. 3 is never produced and, like Rectangle, sets no region.
enum class WindowShape : int {
    Diamond = 0,
    Ellipse = 1,
    Triangle = 2,
    Hexagon = 4,
    Rectangle = 5,
    Stored = 6,
    SkinCorners = 7,
};

// The drawn-frame outline of kind 0, 1, 2 or 4 for a W x H window; nothing for the
// other kinds.
std::optional<QRegion> OutlineRegion(int kind, int width, int height);

// The opaque part of a picture: every pixel whose red, green and blue each differ
// from the key colour's (0x00BBGGRR) by strictly less than the tolerance is outside,
// every other pixel inside. Empty for a picture without opaque pixels, and for one
// whose outline takes more than maxRects rectangles (a noisy picture makes no shape).
QRegion RegionFromMask(const CPicture& image, std::uint32_t keyColor, int tolerance,
                       std::size_t maxRects = kMaxShapeRects);

// The region of a shape picture file, or nothing when the file makes no usable shape:
// it cannot be decoded, is larger than a window can be, or has no opaque pixel. The
// caller then keeps the plain rectangle.
std::optional<QRegion> RegionFromShapeImage(const std::string& path, std::uint32_t keyColor, int tolerance);

// Largest side of a shape picture that still makes a window shape.
inline constexpr int kMaxShapeSide = 8192;

// What "_Alpha.bmp" of a skin says about the window's outline: the four corner
// regions (each in its own piece's coordinates), the border sizes and the insets of the
// straight edges. An inset whose scan found no counting pixel is 0.
struct SkinCornerShape {
    QRegion topLeft, topRight, bottomLeft, bottomRight;
    int leftWidth = 0, topHeight = 0, rightWidth = 0, bottomHeight = 0;
    int leftInset = 0, topInset = 0, rightInset = 0, bottomInset = 0;
};

// Measures the skin's alpha picture (black within 50 per channel is outside).
SkinCornerShape MeasureSkinCorners(const CPicture& alpha, const SkinRect& border);

// The skin outline of a W x H window: the corners moved to their corners, united with
// the body and the four edge strips.
QRegion SkinCornerRegion(const SkinCornerShape& shape, const SkinRect& border, int width, int height);
