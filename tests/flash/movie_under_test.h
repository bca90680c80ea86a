#pragma once
// Plays a movie from the SWF builder through the engine's public interface and keeps
// what a host would see: trace lines, fscommand events and rendered pixels.
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "flash/movie_player.h"
#include "builders/swf_builder.h"

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied)
};

struct RenderedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // premultiplied, as the engine draws

    Pixel At(int x, int y) const;
};

class MovieHarness {
public:
    MovieHarness();

    // Loads the movie, which shows (and runs) its first frame; `query` is
    // "name=value&..." for root variables.
    bool Load(const swfbuild::SwfBuilder& swf, const std::string& query = {});
    // Runs `count` more ticks of the movie's clock.
    void Frames(int count);
    RenderedFrame Render(int width, int height);

    flash::MoviePlayer& Player() { return player_; }
    std::vector<std::string>& Traces() { return traces_; }
    std::vector<std::pair<std::string, std::string>>& FsCommands() { return fsCommands_; }

private:
    flash::MoviePlayer player_;
    std::vector<std::string> traces_;
    std::vector<std::pair<std::string, std::string>> fsCommands_;
};

// True when every channel of `p` is within `tolerance` of the expected colour.
bool Near(const Pixel& p, int r, int g, int b, int tolerance = 8);

std::ostream& operator<<(std::ostream& out, const Pixel& p);

// A square of `colour` as a DefineShape3 character.
uint16_t DefineSquare(swfbuild::SwfBuilder& swf, double x, double y, double size, swfbuild::Rgba colour);
