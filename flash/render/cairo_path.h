#pragma once
// Hands an outline to cairo as the current path (in the current user space).
#include <cairo.h>

#include "flash/characters/path.h"
#include "flash/characters/styles.h"

namespace flash {

void AppendPath(cairo_t* cr, const Path& path);

// cairo's pen ends and corners for a line style's caps and joins.
cairo_line_cap_t CairoCap(CapStyle cap);
cairo_line_join_t CairoJoin(JoinStyle join);

}  // namespace flash
