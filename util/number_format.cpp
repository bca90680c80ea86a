/*
 * Formats colours as HTML hex texts and rounds numbers to decimal places.
 */
#include "util/number_format.h"

#include <cmath>
#include <cstdio>

std::string ColorToHtml(std::uint32_t colour) {
    char text[8];
    // e.g. 0x00336699 gives "#996633".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

double RoundTo(double value, int digits) {
    double scale = std::pow(10.0, digits);
    return std::trunc(value * scale + 0.5) / scale;
}
