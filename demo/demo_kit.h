#pragma once
// The building blocks the demo's movies share: a gradient backdrop, text labels,
// push buttons that send fscommands, and the navigation bar.
#include <cstdint>
#include <string>

#include "builders/swf_builder.h"

namespace demo {

inline constexpr double kStageWidth = 640;
inline constexpr double kStageHeight = 480;
inline constexpr double kFrameRate = 24;
inline constexpr int kSwfVersion = 8;

// A movie of the demo's stage size with `background` as its background colour.
swfbuild::SwfBuilder NewMovie(swfbuild::Rgba background);

// A full-stage rectangle with a vertical gradient from `top` to `bottom`.
void PlaceBackdrop(swfbuild::SwfBuilder& swf, uint16_t depth, swfbuild::Rgba top, swfbuild::Rgba bottom);

// A line of text (device font) at (x, y), drawn `scale` times the field's own size.
// With a `variable`, the text shows that variable of the movie as it changes.
void PlaceLabel(swfbuild::SwfBuilder& swf, uint16_t depth, const std::string& text, double x, double y,
                double scale, swfbuild::Rgba colour, const std::string& variable = {});

// The action bytes of fscommand(command, arguments).
swfbuild::ActionBytes FsCommand(const std::string& command, const std::string& arguments = {});

// A rounded push button with a caption; pressing and releasing it runs `onRelease`.
void PlaceButton(swfbuild::SwfBuilder& swf, uint16_t depth, const std::string& caption, double x, double y,
                 double width, swfbuild::Rgba colour, const swfbuild::ActionBytes& onRelease);

// "< Previous" and "Next >" at the bottom of the stage (either may be left out).
void PlaceNavigation(swfbuild::SwfBuilder& swf, uint16_t firstDepth, bool previous, bool next);

// One frame with a stop action: the movie stays on it while its sprites animate.
void FinishStill(swfbuild::SwfBuilder& swf);

}  // namespace demo
