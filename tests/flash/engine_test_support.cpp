/*
 * Test helpers: Canvas reads rendered premultiplied ARGB pixels back as straight colour, Recorder
 * routes a player's traces and fscommands into vectors under a clock fixed at zero, TraceAction
 * assembles a one-trace script, and Near compares channels within a tolerance.
 */
#include "tests/flash/engine_test_support.h"

#include <cstdlib>

Pixel Canvas::At(int x, int y) const {
    uint32_t v = data_[std::size_t(y) * width_ + x];
    Pixel p;
    p.a = int(v >> 24);
    // Rounded division: a = 128 and c = 64 give (16320 + 64) / 128 = 128; zero alpha gives 0.
    auto unpremultiply = [&](int c) { return p.a == 0 ? 0 : (c * 255 + p.a / 2) / p.a; };
    p.r = unpremultiply(int((v >> 16) & 0xFF));
    p.g = unpremultiply(int((v >> 8) & 0xFF));
    p.b = unpremultiply(int(v & 0xFF));
    return p;
}

void Recorder::Attach(flash::MoviePlayer& player) {
    flash::MovieCallbacks callbacks;
    callbacks.trace = [this](const std::string& line) { traces.push_back(line); };
    callbacks.fsCommand = [this](const std::string& c, const std::string& a) { commands.emplace_back(c, a); };
    callbacks.timer = [] { return uint32_t(0); };
    player.SetCallbacks(callbacks);
}

swfbuild::ActionBytes TraceAction(const std::string& text) {
    ActionAssembler a;
    a.Trace(text);
    return a.Bytes();
}

bool Near(const Pixel& p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}
