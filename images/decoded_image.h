#pragma once
#include <cstdint>
#include <span>
#include <vector>

using ByteView = std::span<const uint8_t>;

// What a decoder hands back: frameCount frames of width x height pixels, each
// width * height * 3 bytes of red, green, blue, top row first, one after another.
struct DecodedImage {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::vector<uint8_t> frames;
    std::vector<int32_t> delays;  // one per frame when there are two or more
    // One opacity byte per pixel of each frame, laid out like `frames`; filled only
    // when the caller asked to keep transparency and the picture can hold some.
    std::vector<uint8_t> alpha;

    // Sets the size and one black frame; false when the size is outside the caps.
    bool StartSingleFrame(int64_t w, int64_t h);
    uint8_t* Row(int y) { return frames.data() + static_cast<size_t>(y) * width * 3; }
};

// What happens to transparency. The content-sniffing path draws the picture onto a
// transparent canvas, so a fully transparent pixel comes out black; the by-format
// path takes the colour channels as stored. Keep takes them as stored too and hands
// the opacity back in `alpha`.
enum class AlphaRule { Ignore, TransparentToBlack, Keep };
