#pragma once
#include <cstddef>
#include <cstdint>

// Fixed caps on what a picture file may make us allocate. Every decoder checks the
// size a file announces against them before it allocates pixels.
constexpr int64_t kMaxPicturePixels = 40'000'000;           // one frame, width x height
constexpr int64_t kMaxAllFramesBytes = int64_t{512} << 20;  // every frame together
constexpr size_t kMaxPictureFileBytes = size_t{256} << 20;  // bytes read from one file
constexpr int kMaxPictureFrames = 4096;

// True when a frame of width x height is positive and within the pixel cap.
constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPicturePixels && height <= kMaxPicturePixels &&
           width * height <= kMaxPicturePixels;
}
