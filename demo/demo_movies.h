#pragma once
// The movies of the demo show, each returned as the bytes of a SWF file.
#include <string>

namespace demo {

// A night sky with twinkling stars, a bouncing ball and the show's title.
std::string WelcomeMovie();
// Solid, linear and radial fills, outlines and curves, a spinning hexagon.
std::string ShapesMovie();
// A lossless and a JPEG bitmap, one of them slowly zooming.
std::string BitmapsMovie();
// Buttons that ask the example plug-in and show its answers.
std::string PluginMovie();

}  // namespace demo
