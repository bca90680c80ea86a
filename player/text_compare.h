#pragma once
// Names from movies and settings (commands, item and support-file names) are
// compared without regard to case, folding case in Unicode (the texts are UTF-8).
#include <string_view>

namespace player {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace player
