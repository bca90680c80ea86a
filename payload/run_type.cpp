#include "payload/run_type.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

constexpr std::array<std::pair<RunType, std::string_view>, 4> kNames = {{
    {RunType::Player, "Player"},
    {RunType::InstallApplication, "InstallApplication"},
    {RunType::ScreenSaver, "ScreenSaver"},
    {RunType::InstallScreenSaver, "InstallScreenSaver"},
}};

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string RunTypeName(RunType runType) {
    for (auto [value, name] : kNames)
        if (value == runType) return std::string(name);
    return std::to_string(static_cast<int>(runType));
}

std::optional<RunType> ParseRunType(std::string_view text) {
    for (auto [value, name] : kNames)
        if (SameIgnoringAsciiCase(text, name)) return value;
    int number = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number <= 3)
        return static_cast<RunType>(number);
    return std::nullopt;
}
