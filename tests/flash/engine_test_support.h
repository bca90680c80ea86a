#pragma once
// Helpers for the engine's unit tests: a player loaded from builder bytes, and
// rendered pixels read back as straight colours.
#include <cstdint>
#include <string>
#include <vector>

#include "flash/movie_player.h"
#include "builders/action_assembler.h"
#include "builders/swf_builder.h"

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// A premultiplied ARGB picture the player renders into.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), data_(std::size_t(width) * height, 0) {}
    flash::RenderTarget Target() {
        return {reinterpret_cast<uint8_t*>(data_.data()), width_, height_, width_ * 4};
    }
    Pixel At(int x, int y) const;

private:
    int width_, height_;
    std::vector<uint32_t> data_;
};

// Collects trace lines and fscommands of a player.
struct Recorder {
    std::vector<std::string> traces;
    std::vector<std::pair<std::string, std::string>> commands;
    void Attach(flash::MoviePlayer& player);
};

// Action bytes that trace one string.
swfbuild::ActionBytes TraceAction(const std::string& text);

// Colours compared with a tolerance per channel.
bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3);
