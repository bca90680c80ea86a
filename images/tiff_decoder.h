#pragma once
#include "images/decoded_image.h"

enum class TiffPages { First, All };

// TIFF through libtiff. With TiffPages::All every page becomes a frame of the largest
// page width and height (smaller pages at the top left on black), each with the delay
// 20, and the file is refused when width x height x pages x 3 / 1000000 exceeds 100
// (checked with the first page's size and with the largest).
bool DecodeTiff(ByteView data, DecodedImage& out, TiffPages pages, AlphaRule alpha);
// Size of the first page from its directory.
bool TiffSize(ByteView data, int& width, int& height);
bool HasTiffSignature(ByteView data);
