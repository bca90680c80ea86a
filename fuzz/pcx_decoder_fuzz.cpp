// libFuzzer target: the PCX decoder.
#include <cstddef>
#include <cstdint>

#include "images/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodePcx(bytes, image);
    return 0;
}
