#pragma once
// A coverage rasteriser for filled outlines in device pixels. Every line adds its signed
// area to the cells it crosses; a running sum along each row then gives the exact share
// of each pixel that lies inside (under the non-zero or the even-odd rule), in 256 levels.
// Lines are clipped to a box first, so far-off or huge coordinates cost no memory.
#include <cstdint>
#include <vector>

namespace flash {

enum class FillRule { NonZero, EvenOdd };

// Whole device pixels, x0 and y0 included, x1 and y1 not.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Takes the covered pixels of one row at a time: coverage[i] (0 = outside, 255 = inside)
// belongs to pixel (x + i, y). Runs may hold pixels of coverage 0.
class SpanSink {
public:
    virtual ~SpanSink() = default;
    virtual void Span(int y, int x, int count, const uint8_t* coverage) = 0;
};

class ScanlineRaster {
public:
    // Starts a new outline drawn within `clip`.
    void Reset(const PixelBox& clip);
    // Subpaths close themselves, as fills do.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    // A quadratic curve through control point (cx, cy), flattened to lines.
    void QuadTo(double cx, double cy, double x, double y);
    void Close();
    // False when a coordinate was not finite: the outline is then unusable.
    bool Valid() const { return valid_; }
    // Hands the covered runs of every row to `sink`, top to bottom.
    void Sweep(FillRule rule, SpanSink& sink);

private:
    struct Line {
        float x0, y0, x1, y1;  // relative to the clip's corner
    };
    void AddClipped(double x0, double y0, double x1, double y1);
    void Accumulate(const Line& line, int top, int rows, int width);

    PixelBox clip_;
    std::vector<Line> lines_;
    std::vector<float> cells_;
    std::vector<uint8_t> coverage_;
    std::vector<int> rowMin_, rowMax_;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    bool open_ = false;
    bool valid_ = true;
    float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace flash
