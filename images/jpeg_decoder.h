#pragma once
#include "images/decoded_image.h"

// JPEG through libjpeg(-turbo): one frame, grey and CMYK converted to RGB.
// Truncated or damaged data fails.
bool DecodeJpeg(ByteView data, DecodedImage& out);
// Size from the frame header, without decoding the pixels.
bool JpegSize(ByteView data, int& width, int& height);
bool HasJpegSignature(ByteView data);
