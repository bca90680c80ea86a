#pragma once
#include "images/decoded_image.h"

// Our own PCX decoder (run-length encoded or plain): 1 bit in 1 to 4 planes with the
// header's 16-colour palette, 2, 4 and 8 bits in one plane (8 bits with the 256-colour
// palette at the end of the file, grey without it), and 8 bits in 3 or 4 planes
// (red, green, blue; a fourth plane is not used).
bool DecodePcx(ByteView data, DecodedImage& out);
