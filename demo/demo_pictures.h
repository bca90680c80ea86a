#pragma once
// The demo's pictures, computed from formulas so that no binary is kept in the tree.
#include <string>

#include "builders/swf_records.h"

namespace demo {

// Soft interfering waves of colour.
swfbuild::Picture PlasmaPicture(int width, int height);
// An evening sky over hills with a low sun.
swfbuild::Picture SunsetPicture(int width, int height);
// Green and violet curtains of light over a dark horizon.
swfbuild::Picture AuroraPicture(int width, int height);

// The outline of the shaped demo window: a seven-petalled flower on the key colour
// magenta (255, 0, 255), which is cut away.
swfbuild::Picture FlowerShapePicture(int width, int height);
// The overlay logo: a small rounded badge with a ring.
swfbuild::Picture LogoPicture(int width, int height);

// The same pictures as files of the playlist.
std::string JpegFile(const swfbuild::Picture& picture, int quality = 92);
std::string PngFile(const swfbuild::Picture& picture);

}  // namespace demo
