#pragma once
#include <string>

// Fixtures for the project model tests.

// The bytes of a PNG file of width x height grey pixels.
std::string SmallPngBytes(int width, int height);
