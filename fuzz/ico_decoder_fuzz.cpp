// libFuzzer target: the ICO decoder and its size reader.
#include <cstddef>
#include <cstdint>

#include "images/ico_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeIco(bytes, image, AlphaRule::Ignore);
    int w = 0, h = 0;
    IcoSize(bytes, w, h);
    return 0;
}
