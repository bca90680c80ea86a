#pragma once
#include <cstdint>
#include <string>

// "#RRGGBB" of a colour laid out 0x00BBGGRR (red in the low byte), upper-case digits.
std::string ColorToHtml(std::uint32_t colour);

// value × 10^digits + 0.5, truncated toward zero, divided by 10^digits.
double RoundTo(double value, int digits);
