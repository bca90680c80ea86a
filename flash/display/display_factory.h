#pragma once
// Makes the display object for a character of `movie` placed under a parent clip.
// Nothing for characters that cannot be placed, past the nesting cap or the object
// count cap.
#include <memory>

#include "flash/display/display_object.h"

namespace flash {

std::shared_ptr<DisplayObject> CreateDisplayObject(DisplayContext& context, const MovieDefinition& movie,
                                                   const Character& character, MovieClip* parent);

}  // namespace flash
