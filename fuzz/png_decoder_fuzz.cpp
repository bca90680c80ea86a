// libFuzzer target: the PNG decoder (both alpha rules) and its size reader.
#include <cstddef>
#include <cstdint>

#include "images/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodePng(bytes, image, AlphaRule::Ignore);
    DecodePng(bytes, image, AlphaRule::TransparentToBlack);
    int w = 0, h = 0;
    PngSize(bytes, w, h);
    return 0;
}
