#pragma once
// A movie from the SWF builder played through the engine's public interface the way a
// host plays it (flash/movie_player.h), keeping what the host sees: trace lines,
// fscommand events and rendered pixels. Control calls, variables, mouse and keys go to
// Player() as a host sends them; display-list tests look at Root().
//
//   MovieUnderTest movie;
//   ASSERT_TRUE(movie.Load(swf));
//   movie.Frames(2);
//   EXPECT_TRUE(Near(movie.Render(100, 100).At(50, 50), 255, 0, 0));
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_player.h"

// A colour read back from a rendered frame: straight, not premultiplied.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

// True when every colour channel of `p` is within `tolerance` of the expected colour.
bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3);
std::ostream& operator<<(std::ostream& out, const Pixel& p);

struct RenderedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // premultiplied, as the engine draws

    Pixel At(int x, int y) const;
};

using FsCommandEvent = std::pair<std::string, std::string>;  // command, arguments

class MovieUnderTest {
public:
    MovieUnderTest();

    // Loads the movie, which shows (and runs) its first frame, and gives it a view of
    // the stage's own size; `query` is "name=value&..." for root variables.
    bool Load(const swfbuild::SwfBuilder& swf, const std::string& query = {});
    bool Load(const std::string& bytes, const std::string& query = {});
    // Runs `count` more ticks of the movie's clock.
    void Frames(int count);
    // Draws the current frame into a fresh target, which also becomes the view size.
    RenderedFrame Render(int width, int height);

    flash::MoviePlayer& Player() { return player_; }
    flash::MovieClip& Root();
    // What the root timeline holds at `depth`, or null.
    const flash::DisplayObject* At(int depth) { return Root().ChildAt(depth); }

    std::vector<std::string>& Traces() { return traces_; }
    std::vector<FsCommandEvent>& FsCommands() { return fsCommands_; }
    // The engine's remarks on what it does not play (unsupported sound codecs).
    std::vector<std::string>& Notices() { return notices_; }

    // What getTimer() answers, in milliseconds; time stands still unless a test moves it.
    uint32_t clockMs = 0;

private:
    flash::MoviePlayer player_;
    std::vector<std::string> traces_;
    std::vector<FsCommandEvent> fsCommands_;
    std::vector<std::string> notices_;
};

// A rectangle character (DefineShape3 unless told otherwise) filled with `fill`.
uint16_t DefineRect(swfbuild::SwfBuilder& swf, double x, double y, double width, double height,
                    const swfbuild::FillStyle& fill, int shapeVersion = 3);
uint16_t DefineRect(swfbuild::SwfBuilder& swf, double x, double y, double width, double height,
                    swfbuild::Rgba colour);

// Action bytes that trace one text, and those that stop the timeline.
swfbuild::ActionBytes TraceAction(const std::string& text);
swfbuild::ActionBytes StopAction();
