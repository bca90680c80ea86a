#pragma once
#include "images/decoded_image.h"

// Our own BMP decoder: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, bit
// fields, bottom-up and top-down rows, core and extended headers. Alpha is not used.
bool DecodeBmp(ByteView data, DecodedImage& out);
// Size from the headers.
bool BmpSize(ByteView data, int& width, int& height);
bool HasBmpSignature(ByteView data);

// A device-independent bitmap without the file header, pixels right after the colour
// table, as icons store them: the header height counts the colour image and the
// transparency mask, so only the upper half is decoded.
bool DecodeIconDib(ByteView dib, DecodedImage& out);
