#pragma once
// Whether a clip's script object (or its prototypes) holds a function under a
// handler name such as "onPress": such clips take the mouse like buttons.
#include <string>

#include "flash/avm1/display_handle.h"

namespace flash {

bool ClipHasHandler(const avm1::DisplayHandle& clip, const std::string& handlerName, bool caseSensitive);
// Whether the clip's script object or its prototypes hold the name, whatever its value.
bool ClipDefinesName(const avm1::DisplayHandle& clip, const std::string& name, bool caseSensitive);

}  // namespace flash
