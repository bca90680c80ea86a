#pragma once
#include <cstdint>
#include <string>

// Writes RGB pixels (rows top to bottom, width * 3 bytes each) as an 8-bit PNG file.
// False when the file cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);

// The same for straight (not premultiplied) RGBA pixels, width * 4 bytes a row.
bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba);
