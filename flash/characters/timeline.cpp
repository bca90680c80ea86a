#include "flash/characters/timeline.h"

#include <algorithm>

namespace flash {

static bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

int Timeline::FindLabel(const std::string& name) const {
    for (const auto& label : labels)
        if (SameIgnoringAsciiCase(label.name, name)) return label.frame;
    return -1;
}

}  // namespace flash
