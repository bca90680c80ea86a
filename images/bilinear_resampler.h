#pragma once
#include <cstdint>

// Resamples an RGB picture (rows of width * 3 bytes) to targetWidth x targetHeight.
// Target pixel (c, r) samples the source at x = c * (width / targetWidth) and
// y = r * (height / targetHeight), both accumulated step by step in single precision.
// The four neighbours (ix, iy), (ix+1, iy), (ix, iy+1), (ix+1, iy+1) of the point get
// the weights (1-fx)(1-fy), fx(1-fy), (1-fx)fy and fx*fy; neighbours outside the
// picture are left out and the sum is divided by the weights that remain; each
// channel is rounded half up and clamped to 0..255.
void ResampleBilinear(const uint8_t* source, int width, int height, uint8_t* target, int targetWidth,
                      int targetHeight);
