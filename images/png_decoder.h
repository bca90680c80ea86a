#pragma once
#include "images/decoded_image.h"

// PNG through libpng: one frame; palette, grey and 16-bit samples become 8-bit RGB.
// The alpha rule says what becomes of transparency; under Keep a picture with an
// alpha channel or a transparent colour gives its opacity in `alpha`.
bool DecodePng(ByteView data, DecodedImage& out, AlphaRule alpha);
// Size from the header chunk.
bool PngSize(ByteView data, int& width, int& height);
bool HasPngSignature(ByteView data);
