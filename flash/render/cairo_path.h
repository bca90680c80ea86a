#pragma once
// Hands an outline to cairo as the current path (in the current user space).
#include <cairo.h>

#include "flash/characters/path.h"

namespace flash {

void AppendPath(cairo_t* cr, const Path& path);

}  // namespace flash
