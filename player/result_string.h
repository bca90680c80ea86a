#pragma once
// The answer text of a plug-in: name=value pairs (or name,value) that become movie
// variables. Quotes protect spaces, commas and equals signs; "~" makes a following
// "~" or double quote literal.
#include <functional>
#include <string>
#include <string_view>

namespace player {

using SetVariableFn = std::function<void(const std::string& name, const std::string& value)>;

void ApplyResultString(std::string_view text, const SetVariableFn& setVariable);

}  // namespace player
