// libFuzzer target: the JPEG decoder and its size reader.
#include <cstddef>
#include <cstdint>

#include "images/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeJpeg(bytes, image);
    int w = 0, h = 0;
    JpegSize(bytes, w, h);
    return 0;
}
