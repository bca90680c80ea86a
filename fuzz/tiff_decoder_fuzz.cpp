// libFuzzer target: the TIFF decoder (all pages and first page) and its size reader.
#include <cstddef>
#include <cstdint>

#include "images/tiff_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeTiff(bytes, image, TiffPages::All, AlphaRule::Ignore);
    DecodeTiff(bytes, image, TiffPages::First, AlphaRule::TransparentToBlack);
    int w = 0, h = 0;
    TiffSize(bytes, w, h);
    return 0;
}
