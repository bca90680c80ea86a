// libFuzzer target: the BMP decoder, the icon bitmap decoder and the BMP size reader.
#include <cstddef>
#include <cstdint>

#include "images/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeBmp(bytes, image);
    DecodeIconDib(bytes, image);
    int w = 0, h = 0;
    BmpSize(bytes, w, h);
    return 0;
}
