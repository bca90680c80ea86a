#pragma once
// Parts of MovieClip.prototype and its companions kept in files of their own.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

// getBounds, getRect, localToGlobal, globalToLocal, the depth queries, setMask,
// getSWFVersion and the transform property.
void InstallMovieClipGeometry(Machine& m, Object* proto);
void ApplyClipGeometryVersion(Machine& m, Object* proto);
// The Color class: a clip's colour transform in the units of version 5 scripts.
void InstallColor(Machine& m);
// Shows the methods and classes of the movie's version and hides the later ones.
void ApplyClipVersion(Machine& m);
// A new flash.geom.Transform for a clip (undefined before the geom package is made).
Value NewTransform(Machine& m, Object* clipObject);
// Copies another Transform's matrix and colour transform onto a clip.
void CopyTransform(Machine& m, DisplayHandle& clip, const Value& transform);

}  // namespace flash::avm1
