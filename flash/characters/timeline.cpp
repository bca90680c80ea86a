#include "flash/characters/timeline.h"

#include "util/text_case.h"

namespace flash {

// Labels are scanned in order, so with duplicate names the first listed one wins.
int Timeline::FindLabel(const std::string& name) const {
    for (const auto& label : labels)
        if (EqualsIgnoringCase(label.name, name)) return label.frame;
    return -1;
}

}  // namespace flash
