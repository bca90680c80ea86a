/*
 * Maps RunType values to and from their names through the one table kNames. RunTypeName looks a
 * value up and falls back to its decimal number. ParseRunType tries each name without regard to
 * case before it reads a decimal number.
 */
#include "payload/run_type.h"

#include <array>
#include <charconv>
#include <utility>

#include "util/text_case.h"

namespace {

constexpr std::array<std::pair<RunType, std::string_view>, 4> kNames = {{
    {RunType::Player, "Player"},
    {RunType::InstallApplication, "InstallApplication"},
    {RunType::ScreenSaver, "ScreenSaver"},
    {RunType::InstallScreenSaver, "InstallScreenSaver"},
}};

}  // namespace

std::string RunTypeName(RunType runType) {
    for (auto [value, name] : kNames)
        if (value == runType) return std::string(name);
    return std::to_string(static_cast<int>(runType));
}

std::optional<RunType> ParseRunType(std::string_view text) {
    for (auto [value, name] : kNames)
        if (EqualsIgnoringAsciiCase(text, name)) return value;
    int number = -1;
    // from_chars must use up the whole text: "2x" stops at the x, so end falls short and nothing
    // is returned, while "7" parses but fails the range check.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number <= 3)
        return static_cast<RunType>(number);
    return std::nullopt;
}
