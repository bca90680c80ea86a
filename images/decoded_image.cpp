#include "images/decoded_image.h"

#include "images/image_limits.h"

bool DecodedImage::StartSingleFrame(int64_t w, int64_t h) {
    if (!PictureSizeAllowed(w, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    frameCount = 1;
    delays.clear();
    alpha.clear();
    frames.assign(static_cast<size_t>(w * h * 3), 0);
    return true;
}
