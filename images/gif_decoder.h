#pragma once
#include "images/decoded_image.h"

// How much of a GIF to decode and how opaque black is stored.
struct GifOptions {
    bool allFrames = true;   // every frame with its delay, or only the first frame
    bool markBlack = true;   // opaque pure black becomes (1, 0, 0), telling it from transparency
    bool keepAlpha = false;  // hand back which pixels are opaque (255) or transparent (0)
};

// GIF through giflib. Frames are composed on the logical screen the way an animation
// shows them (disposal methods applied); a pixel nothing opaque has covered is black.
// Delays are the stored hundredths of a second, one per frame, when there are two or
// more frames.
bool DecodeGif(ByteView data, DecodedImage& out, GifOptions options);
// The logical screen size from the header.
bool GifSize(ByteView data, int& width, int& height);
bool HasGifSignature(ByteView data);
