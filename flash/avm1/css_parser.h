#pragma once
// The style sheet text reader of TextField.StyleSheet, on its own (no script objects) so
// that it can be tested and fuzzed alone. A sheet is a list of rules
// `sel1, sel2 { name: value; ... }`; property names lose their dashes, the letter after a
// dash becoming upper case (`font-size` is `fontSize`). Values keep their spacing after
// the first character. Any error rejects the whole text.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flash::avm1 {

struct CssRule {
    std::string selector;
    std::vector<std::pair<std::string, std::string>> properties;  // in the order written
};

// The rules of `text` (one per selector, a later rule of the same selector replacing an
// earlier one), or nothing when the text is malformed. Movies before version 8 may not
// write an empty body with spaces in it (`a { }`).
std::optional<std::vector<CssRule>> ParseCss(std::string_view text, int version);

}  // namespace flash::avm1
