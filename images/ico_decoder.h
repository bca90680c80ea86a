#pragma once
#include "images/decoded_image.h"

// Our own ICO decoder: the first image of the directory only, stored as a
// device-independent bitmap or as PNG. The transparency mask is not used.
bool DecodeIco(ByteView data, DecodedImage& out, AlphaRule alpha);
// Size of the first image as the directory lists it (0 there means 256).
bool IcoSize(ByteView data, int& width, int& height);
bool HasIcoSignature(ByteView data);
