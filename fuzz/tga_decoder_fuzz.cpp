// libFuzzer target: the TGA decoder.
#include <cstddef>
#include <cstdint>

#include "images/tga_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeTga(bytes, image);
    return 0;
}
