#pragma once
#include <optional>
#include <string>
#include <string_view>

// What the program does with its payload; carried in the container's header.
enum class RunType : int {
    Player = 0,
    InstallApplication = 1,
    ScreenSaver = 2,
    InstallScreenSaver = 3,
};

// "Player", "InstallApplication", "ScreenSaver", "InstallScreenSaver"; the number
// in decimal for a value outside the four.
std::string RunTypeName(RunType runType);
// A name as above (case ignored) or a decimal number 0..3.
std::optional<RunType> ParseRunType(std::string_view text);
