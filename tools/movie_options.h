#pragma once
// Option values shared by the commands that play movies headlessly (render, bench).
#include <string>

#include "flash/movie_player.h"
#include "util/text_case.h"

namespace movie_options {

constexpr int kMaxSide = 16384;

// A count of up to nine decimal digits.
inline bool ParseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return true;
}

// "WxH" with both sides from 1 to kMaxSide.
inline bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseCount(text.substr(0, x), width) &&
           ParseCount(text.substr(x + 1), height) && width > 0 && height > 0 && width <= kMaxSide &&
           height <= kMaxSide;
}

// low, medium, high or best (drawn as high).
inline bool ParseQuality(const std::string& text, flash::Quality& out) {
    if (EqualsIgnoringAsciiCase(text, "low"))
        out = flash::Quality::Low;
    else if (EqualsIgnoringAsciiCase(text, "medium"))
        out = flash::Quality::Medium;
    else if (EqualsIgnoringAsciiCase(text, "high") || EqualsIgnoringAsciiCase(text, "best"))
        out = flash::Quality::High;
    else
        return false;
    return true;
}

}  // namespace movie_options
