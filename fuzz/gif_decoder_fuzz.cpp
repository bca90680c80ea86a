// libFuzzer target: the GIF decoder (all frames and first frame) and its size reader.
#include <cstddef>
#include <cstdint>

#include "images/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteView bytes(data, size);
    DecodedImage image;
    DecodeGif(bytes, image, GifOptions{.allFrames = true, .markBlack = true});
    DecodeGif(bytes, image, GifOptions{.allFrames = false, .markBlack = false});
    int w = 0, h = 0;
    GifSize(bytes, w, h);
    return 0;
}
