#pragma once
#include "images/decoded_image.h"

// Our own TGA decoder: colour-mapped, true-colour and grey images, raw and run-length
// encoded, 8, 15, 16, 24 and 32 bits per pixel, any origin corner. Alpha is not used.
bool DecodeTga(ByteView data, DecodedImage& out);
