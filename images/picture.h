#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An in-memory picture: 24-bit pixels (red, green, blue), rows top to bottom, not
// padded, optionally with several frames and their delays (animated GIF, multi-page
// "tiff"). The pixel buffer always holds the current frame; with two or more frames
// the all-frames buffer holds every frame, frame i at i * width * height * 3.
//
// Colours passed to and returned by the operations are laid out 0x00BBGGRR (red in
// the low byte).
//
// Drawing into a painter (Draw, DrawFitted) lives in chrome/picture_drawing.h so
// that this library stays free of Qt.
class CPicture {
public:
    CPicture() = default;

    // Replaces the content with the decoded file; the decoder is chosen by the file's
    // extension (see image_loader.h). On failure the picture is left empty.
    bool Load(const std::string& path);

    // The pixel size of a picture file as the content-sniffing decoder sees it, read
    // from the file's header without decoding the pixels where the format allows.
    // Returns true with 0 x 0 for a file whose content no decoder recognises; false
    // only when the file cannot be opened or read.
    static bool QueryImageSize(const std::string& path, int& width, int& height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    // Current frame: Height() rows of Width() * 3 bytes (red, green, blue); nullptr
    // when empty.
    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    uint8_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t PixelBytes() const { return pixels_.size(); }
    // 1 for a still picture, 0 when empty.
    int FrameCount() const { return frameCount_; }
    // Every frame, present only with two or more frames (nullptr otherwise).
    const uint8_t* AllFrames() const { return frames_.empty() ? nullptr : frames_.data(); }
    // Frame i of the all-frames buffer; for a still picture frame 0 is the pixel buffer.
    const uint8_t* FramePixels(int index) const;
    // Delay of frame i as the file stores it (GIF: hundredths of a second); 0 when the
    // picture has fewer than two frames or i is out of range.
    int32_t FrameDelay(int index) const;
    // Copies frame i of the all-frames buffer into the pixel buffer; false when out of
    // range.
    bool SelectFrame(int index);
    uint32_t FillColor() const { return fillColor_; }

    // Copy of pixels and size; with withFrames and a multi-frame source also the
    // frames and delays.
    void CopyFrom(const CPicture& source, bool withFrames);
    // Releases everything: 0 x 0, frame count 0.
    void Clear();
    // A black picture of that size with one frame (empty when either side is below 1
    // or the size exceeds the pixel cap).
    void CreateBlank(int width, int height);
    // Copy of the rectangle (inclusive corners) of the source, clamped to the source;
    // an empty or inverted rectangle (right - left or bottom - top <= 0) changes nothing.
    void CropFrom(const CPicture& source, int left, int top, int right, int bottom);
    // Black where every channel differs from the key colour's by less than tolerance,
    // white elsewhere.
    bool MakeMaskFrom(const CPicture& source, uint32_t keyColor, int tolerance);
    void SetFillColor(uint32_t color) { fillColor_ = color; }
    // Paints the current frame (and with allFrames every stored frame) with the fill
    // colour; without allFrames a multi-frame picture also stores the result as its
    // frame 0.
    bool Fill(bool allFrames);
    // Bilinear resampling to w x h (or fitted inside it with keepAspect); false without
    // change when allowEnlarge is off and the target is wider or higher. Stored frames
    // are resampled with the current one so that they keep the picture's size.
    bool Resize(int width, int height, bool keepAspect, bool allowEnlarge);
    // Centred crop or extension to w x h; new area gets the colour (red, green, blue).
    bool CenterCanvas(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

    // Used by the loaders: takes decoded frames of one size. delays may be empty for
    // a single frame. False (and empty) when the sizes do not add up.
    bool Assign(int width, int height, std::vector<uint8_t> allFrames, int frameCount,
                std::vector<int32_t> delays);

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    int frameCount_ = 0;
    std::vector<uint8_t> frames_;
    std::vector<int32_t> delays_;
    uint32_t fillColor_ = 0;
};
