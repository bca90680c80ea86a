#pragma once
// Paints the covered runs of a rasterised outline straight into premultiplied ARGB32
// pixels, source over: one solid colour, a gradient through a table of 256 colours, or
// a bitmap under an affine matrix.
#include <cstdint>
#include <vector>

#include "flash/render/scanline_raster.h"
#include "flash/swf/records.h"

namespace flash {

// Pixels as 32-bit words, 0xAARRGGBB with the colour premultiplied by alpha.
struct PixelTarget {
    uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
};

enum class Spread { Pad, Reflect, Repeat };

// A gradient's colour table: entry i is the colour at position (i + 0.5) / 256.
struct GradientTable {
    uint32_t colours[256] = {};
};
struct ColourStop {
    double offset;      // 0..1, rising
    double r, g, b, a;  // 0..1, not premultiplied
};
// Blends neighbouring stops in plain (not premultiplied) colour; before the first stop
// and past the last the end colours hold, or, when the gradient `wraps` (repeats), the
// last stop blends into the first one of the next repetition.
void BuildGradientTable(const std::vector<ColourStop>& stops, GradientTable& table, bool wraps = false);

// The colour c premultiplied and packed.
uint32_t PremultipliedArgb(double r, double g, double b, double a);

class SpanPainter : public SpanSink {
public:
    // Only pixels inside one of `clips` are painted (all of them lie in the target).
    SpanPainter(const PixelTarget& target, std::vector<PixelBox> clips);

    void SetSolid(uint32_t premultiplied);
    // Linear: position t along the line from (x0, y0) to (x1, y1) in gradient space.
    // deviceToGradient maps device pixels to that space.
    void SetLinear(const swf::Matrix& deviceToGradient, double x0, double y0, double x1, double y1,
                   Spread spread, const GradientTable* table);
    // Two circles: the first (x0, y0, r0) is position 0, the second position 1, circles
    // between them sweep the positions in between; the largest position that passes
    // through a point gives its colour.
    void SetRadial(const swf::Matrix& deviceToGradient, double x0, double y0, double r0, double x1, double y1,
                   double r1, Spread spread, const GradientTable* table);
    // A bitmap of premultiplied pixels (alpha taken as opaque when `opaque`),
    // deviceToBitmap mapping device pixels to its pixels; outside it repeats or its
    // edge pixels extend.
    void SetBitmap(const swf::Matrix& deviceToBitmap, const uint8_t* pixels, int width, int height,
                   int stride, bool opaque, bool repeat, bool smooth);

    void Span(int y, int x, int count, const uint8_t* coverage) override;

    // With false, every colour is made one pixel at a time, as the faster loops must
    // match exactly.
    void SetFastPaths(bool on) { fastPaths_ = on; }

private:
    enum class Kind { Solid, Linear, Radial, Bitmap };
    void Paint(int y, int x, int count, const uint8_t* coverage);
    void Colours(int y, int x, int count, uint32_t* out);
    uint32_t Lookup(double t) const;

    PixelTarget target_;
    std::vector<PixelBox> clips_;
    Kind kind_ = Kind::Solid;
    uint32_t solid_ = 0;
    swf::Matrix toPaint_;
    Spread spread_ = Spread::Pad;
    const GradientTable* table_ = nullptr;
    double gx0_ = 0, gy0_ = 0, gdx_ = 0, gdy_ = 0, gr0_ = 0, gdr_ = 0, glen2_ = 1;
    const uint8_t* bitmap_ = nullptr;
    int bitmapWidth_ = 0, bitmapHeight_ = 0, bitmapStride_ = 0;
    bool opaque_ = false, repeat_ = false, smooth_ = false;
    bool fastPaths_ = true;
    std::vector<uint32_t> scratch_;
};

}  // namespace flash
