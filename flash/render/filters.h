#pragma once
// Bitmap filters of display objects (blur, drop shadow, glow, bevel, gradient glow and
// bevel, convolution, colour matrix) applied to the pixels an object drew on a surface
// of its own.
#include <cstdint>
#include <vector>

#include "flash/swf/place_object.h"

namespace flash {

// Premultiplied ARGB pixels, one 32-bit word each (alpha in the top byte), rows
// `stride` words apart.
struct PixelBuffer {
    uint32_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
};

// How many device pixels the filters may reach beyond what the object drew, at
// `scale` device pixels per stage pixel; capped.
int FilterMargin(const std::vector<swf::Filter>& filters, double scale);

// Replaces the pixels with the result of `filter`; `scale` is device pixels per stage
// pixel (blur amounts and distances are in stage pixels). Work is bounded whatever the
// filter asks for.
void ApplyFilter(const swf::Filter& filter, PixelBuffer& pixels, double scale);

}  // namespace flash
