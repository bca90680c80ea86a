#pragma once
// Fills outlines through the scanline rasteriser and span painter, straight into the
// pixels of a cairo context's target, instead of through cairo.
#include <cairo.h>

#include "flash/characters/path.h"

namespace flash {

// Fills `path` (in the context's user space, under its current matrix and fill rule)
// with `source`, when the context allows it: an ARGB32 image target, the over
// operator, anti-aliasing on, a clip of whole-pixel rectangles, and a source of a kind
// the span painter knows. False when it drew nothing and cairo must fill instead.
bool FillWithScanlines(cairo_t* cr, const Path& path, cairo_pattern_t* source);

}  // namespace flash
