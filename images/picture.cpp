/*
 * CPicture stores a picture as packed RGB, three bytes per pixel. pixels_ is the current frame.
 * For two or more frames, frames_ also holds every frame back to back, with one delay per frame in
 * delays_. Load reads and decodes a file by its extension and passes the buffers to Assign, which
 * checks every size before taking them. SelectFrame copies a stored frame into pixels_. Resize and
 * CenterCanvas transform pixels_ and every stored frame together, so all frames keep one size.
 * Colours packed in a uint32_t keep red in the low byte.
 */
#include "images/picture.h"

#include <algorithm>

#include "images/bilinear_resampler.h"
#include "images/content_decoder.h"
#include "images/image_limits.h"
#include "images/image_loader.h"

namespace {

// width is cast before multiplying, so the product is computed in size_t. Example: 640 x 480 gives
// 921600 bytes.
constexpr size_t FrameBytes(int width, int height) { return static_cast<size_t>(width) * height * 3; }

uint8_t Red(uint32_t color) { return static_cast<uint8_t>(color & 0xFF); }
uint8_t Green(uint32_t color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
uint8_t Blue(uint32_t color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }

void FillRgb(uint8_t* pixels, size_t count, uint8_t r, uint8_t g, uint8_t b) {
    for (size_t i = 0; i < count; ++i, pixels += 3) {
        pixels[0] = r;
        pixels[1] = g;
        pixels[2] = b;
    }
}

// Pixel (c, r) of the new w x h canvas is old pixel (c + dx, r + dy), or the colour
// outside the old picture.
void CenterFrame(const uint8_t* old, int width, int height, uint8_t* to, int w, int h, const uint8_t rgb[3]) {
    // dx and dy are half the size difference. Growing a width of 10 to 14 gives dx -2, so new
    // columns 0, 1, 12 and 13 take the fill colour. Shrinking 14 to 10 drops two columns on each
    // side.
    int dx = (width - w) / 2, dy = (height - h) / 2;
    for (int r = 0; r < h; ++r) {
        int sy = r + dy;
        for (int c = 0; c < w; ++c, to += 3) {
            int sx = c + dx;
            if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                const uint8_t* p = old + (static_cast<size_t>(sy) * width + sx) * 3;
                to[0] = p[0];
                to[1] = p[1];
                to[2] = p[2];
            } else {
                to[0] = rgb[0];
                to[1] = rgb[1];
                to[2] = rgb[2];
            }
        }
    }
}

}  // namespace

bool CPicture::Load(const std::string& path) {
    Clear();
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, bytes)) return false;
    DecodedImage image;
    if (!DecodeByExtension(PictureExtension(path), bytes, image)) return false;
    return Assign(image.width, image.height, std::move(image.frames), image.frameCount,
                  std::move(image.delays));
}

// Returning true means only that the file was read. width and height stay 0 when recognition by
// content cannot find a size.
bool CPicture::QueryImageSize(const std::string& path, int& width, int& height) {
    width = height = 0;
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, bytes)) return false;
    int w = 0, h = 0;
    if (SizeByContent(bytes, w, h)) {
        width = w;
        height = h;
    }
    return true;
}

bool CPicture::Assign(int width, int height, std::vector<uint8_t> allFrames, int frameCount,
                      std::vector<int32_t> delays) {
    Clear();
    // The buffer must hold exactly frameCount frames of width x height. Example: two frames of 4 x
    // 3 need 72 bytes.
    if (!PictureSizeAllowed(width, height) || frameCount < 1 ||
        allFrames.size() != FrameBytes(width, height) * frameCount)
        return false;
    width_ = width;
    height_ = height;
    frameCount_ = frameCount;
    // A single frame leaves frames_ and delays_ empty. FramePixels, Fill, Resize and CenterCanvas
    // test frames_.empty() to detect this case.
    if (frameCount == 1) {
        pixels_ = std::move(allFrames);
        return true;
    }
    // Missing delays become 0 and surplus ones are dropped, so there is exactly one delay per
    // frame.
    delays.resize(static_cast<size_t>(frameCount), 0);
    delays_ = std::move(delays);
    frames_ = std::move(allFrames);
    // pixels_ starts as a copy of frame 0.
    pixels_.assign(frames_.begin(), frames_.begin() + static_cast<ptrdiff_t>(FrameBytes(width, height)));
    return true;
}

const uint8_t* CPicture::FramePixels(int index) const {
    if (index < 0 || index >= frameCount_) return nullptr;
    // A one-frame picture serves index 0 straight from pixels_.
    if (frames_.empty()) return Pixels();
    return frames_.data() + FrameBytes(width_, height_) * index;
}

int32_t CPicture::FrameDelay(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= delays_.size()) return 0;
    return delays_[static_cast<size_t>(index)];
}

bool CPicture::SelectFrame(int index) {
    const uint8_t* frame = FramePixels(index);
    if (!frame) return false;
    // Only the one-frame case returns pixels_ itself, and copying that onto itself is skipped.
    if (frame != pixels_.data()) std::copy_n(frame, pixels_.size(), pixels_.begin());
    return true;
}

void CPicture::CopyFrom(const CPicture& source, bool withFrames) {
    // Without this guard, Clear would erase the source before it is read.
    if (&source == this) return;
    Clear();
    if (source.IsEmpty()) return;
    pixels_ = source.pixels_;
    width_ = source.width_;
    height_ = source.height_;
    // Without withFrames, or when the source has one frame, only the current frame is copied, as a
    // one-frame picture.
    frameCount_ = 1;
    if (withFrames && source.frameCount_ >= 2) {
        frames_ = source.frames_;
        delays_ = source.delays_;
        frameCount_ = source.frameCount_;
    }
}

void CPicture::Clear() {
    pixels_ = {};
    frames_ = {};
    delays_ = {};
    width_ = height_ = frameCount_ = 0;
}

void CPicture::CreateBlank(int width, int height) {
    Clear();
    if (!PictureSizeAllowed(width, height)) return;
    width_ = width;
    height_ = height;
    frameCount_ = 1;
    // The zeroed buffer is black.
    pixels_.assign(FrameBytes(width, height), 0);
}

void CPicture::CropFrom(const CPicture& source, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, source.width_ - 1);
    bottom = std::min(bottom, source.height_ - 1);
    // The edges are inclusive and clamped to the source. Example: left -5 and right 20 on a source
    // 10 wide become 0 and 9. An early return leaves this picture unchanged.
    if (right - left <= 0 || bottom - top <= 0) return;
    CPicture crop;
    crop.CreateBlank(right - left + 1, bottom - top + 1);
    size_t rowBytes = static_cast<size_t>(crop.width_) * 3;
    for (int y = 0; y < crop.height_; ++y)
        std::copy_n(source.pixels_.data() + (static_cast<size_t>(top + y) * source.width_ + left) * 3,
                    rowBytes, crop.pixels_.data() + rowBytes * y);
    *this = std::move(crop);
}

bool CPicture::MakeMaskFrom(const CPicture& source, uint32_t keyColor, int tolerance) {
    CPicture mask;
    mask.CreateBlank(source.width_, source.height_);
    // Example: a keyColor of 0x0000FF is pure red.
    const int key[3] = {Red(keyColor), Green(keyColor), Blue(keyColor)};
    const uint8_t* from = source.pixels_.data();
    uint8_t* to = mask.pixels_.data();
    for (size_t i = 0, n = mask.pixels_.size() / 3; i < n; ++i, from += 3, to += 3) {
        // A pixel is keyed only when every channel is closer to the key than tolerance, so a
        // tolerance of 0 keys nothing. Keyed pixels become black and all others white.
        bool keyed = std::abs(from[0] - key[0]) < tolerance && std::abs(from[1] - key[1]) < tolerance &&
                     std::abs(from[2] - key[2]) < tolerance;
        uint8_t v = keyed ? 0 : 255;
        to[0] = to[1] = to[2] = v;
    }
    // The move assignment below replaces every field, so the current fill colour is carried over
    // explicitly.
    mask.fillColor_ = fillColor_;
    *this = std::move(mask);
    return true;
}

bool CPicture::Fill(bool allFrames) {
    uint8_t r = Red(fillColor_), g = Green(fillColor_), b = Blue(fillColor_);
    FillRgb(pixels_.data(), pixels_.size() / 3, r, g, b);
    if (frames_.empty()) return true;
    // With allFrames every stored frame is painted. Otherwise the filled pixels_ is copied over
    // the first frame in frames_.
    if (allFrames)
        FillRgb(frames_.data(), frames_.size() / 3, r, g, b);
    else
        std::copy(pixels_.begin(), pixels_.end(), frames_.begin());
    return true;
}

bool CPicture::Resize(int width, int height, bool keepAspect, bool allowEnlarge) {
    if (IsEmpty() || width < 1 || height < 1) return false;
    int64_t targetWidth = width, targetHeight = height;
    if (keepAspect) {
        // width / width_ < height / height_, compared exactly; the other side rounded
        // half up.
        if (int64_t{width} * height_ < int64_t{height} * width_) {
            // Example: a 300 x 200 picture asked to fit 100 x 100 is width-limited, so its height
            // becomes (200 * 100 * 2 + 300) / 600 = 67, which is 66.67 rounded.
            targetHeight = (int64_t{height_} * width * 2 + width_) / (int64_t{width_} * 2);
        } else {
            targetWidth = (int64_t{width_} * height * 2 + height_) / (int64_t{height_} * 2);
        }
        // An extreme aspect ratio still keeps at least one pixel on each side.
        targetWidth = std::max<int64_t>(targetWidth, 1);
        targetHeight = std::max<int64_t>(targetHeight, 1);
    }
    if (!allowEnlarge && (targetWidth > width_ || targetHeight > height_)) return false;
    if (!PictureSizeAllowed(targetWidth, targetHeight)) return false;
    int tw = static_cast<int>(targetWidth), th = static_cast<int>(targetHeight);
    // The cap on all frames together is checked before any buffer is allocated.
    if (!frames_.empty() && static_cast<int64_t>(FrameBytes(tw, th)) * frameCount_ > kMaxAllFramesBytes)
        return false;
    std::vector<uint8_t> resized(FrameBytes(tw, th));
    ResampleBilinear(pixels_.data(), width_, height_, resized.data(), tw, th);
    if (!frames_.empty()) {
        std::vector<uint8_t> frames(FrameBytes(tw, th) * frameCount_);
        for (int i = 0; i < frameCount_; ++i)
            ResampleBilinear(frames_.data() + FrameBytes(width_, height_) * i, width_, height_,
                             frames.data() + FrameBytes(tw, th) * i, tw, th);
        frames_ = std::move(frames);
    }
    // The fields change only after every new buffer is built, so each early return leaves the
    // picture unchanged.
    pixels_ = std::move(resized);
    width_ = tw;
    height_ = th;
    return true;
}

bool CPicture::CenterCanvas(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    int w = std::max(width, 1), h = std::max(height, 1);
    if (!PictureSizeAllowed(w, h)) return false;
    const uint8_t rgb[3] = {red, green, blue};
    std::vector<uint8_t> canvas(FrameBytes(w, h));
    CenterFrame(pixels_.data(), width_, height_, canvas.data(), w, h, rgb);
    if (!frames_.empty()) {
        if (static_cast<int64_t>(FrameBytes(w, h)) * frameCount_ > kMaxAllFramesBytes) return false;
        std::vector<uint8_t> frames(FrameBytes(w, h) * frameCount_);
        for (int i = 0; i < frameCount_; ++i)
            CenterFrame(frames_.data() + FrameBytes(width_, height_) * i, width_, height_,
                        frames.data() + FrameBytes(w, h) * i, w, h, rgb);
        frames_ = std::move(frames);
    }
    pixels_ = std::move(canvas);
    width_ = w;
    height_ = h;
    // An empty picture becomes a one-frame canvas filled entirely with the given colour, because
    // every source position lies outside it.
    if (frameCount_ == 0) frameCount_ = 1;
    return true;
}
