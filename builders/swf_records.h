#pragma once
// Plain values of the SWF records that the builder writes: colours, matrices, colour
// transforms and pictures. Positions and sizes are in pixels; the writer turns them
// into twips (1/20 pixel).
#include <cstdint>
#include <vector>

namespace swfbuild {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (tx, ty in pixels).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;

    static Matrix Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix Scale(double sx, double sy, double x = 0, double y = 0) { return {sx, 0, 0, sy, x, y}; }
    static Matrix Rotate(double radians, double x = 0, double y = 0);
};

// Colour transform: channel' = channel * mult + add (mult 1.0 = unchanged, add -255..255).
struct ColorTransform {
    double multR = 1, multG = 1, multB = 1, multA = 1;
    int addR = 0, addG = 0, addB = 0, addA = 0;
};

// Straight (not premultiplied) RGBA pixels, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    static Picture Filled(int width, int height, Rgba colour);
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace swfbuild
