#include "images/bilinear_resampler.h"

#include <cmath>
#include <vector>

namespace {

// Where one target column (or row) samples the source.
struct SamplePoint {
    int index = 0;       // floor of the coordinate
    float fraction = 0;  // coordinate - index
    bool first = false;  // index inside the source
    bool second = false; // index + 1 inside the source
    bool black = false;  // too far outside to sample
};

std::vector<SamplePoint> SamplePoints(int sourceSize, int targetSize) {
    std::vector<SamplePoint> points(static_cast<size_t>(targetSize));
    float step = static_cast<float>(sourceSize) / static_cast<float>(targetSize);
    float at = 0.0f;
    for (auto& p : points) {
        float whole = std::floor(at);
        p.index = static_cast<int>(whole);
        p.fraction = at - whole;
        p.first = p.index >= 0 && p.index < sourceSize;
        p.second = p.index + 1 >= 0 && p.index + 1 < sourceSize;
        p.black = p.index < -1 || p.index > sourceSize;
        at += step;
    }
    return points;
}

inline uint8_t RoundChannel(float value) {
    float v = std::floor(value + 0.5f);
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

void ResampleBilinear(const uint8_t* source, int width, int height, uint8_t* target, int targetWidth,
                      int targetHeight) {
    const std::vector<SamplePoint> columns = SamplePoints(width, targetWidth);
    const std::vector<SamplePoint> rows = SamplePoints(height, targetHeight);
    const size_t stride = static_cast<size_t>(width) * 3;
    uint8_t* to = target;
    for (const SamplePoint& row : rows) {
        const float fy = row.fraction, gy = 1.0f - fy;
        const uint8_t* top = row.first ? source + stride * row.index : nullptr;
        const uint8_t* bottom = row.second ? source + stride * (row.index + 1) : nullptr;
        for (const SamplePoint& col : columns) {
            if (row.black || col.black) {
                to[0] = to[1] = to[2] = 0;
                to += 3;
                continue;
            }
            const float fx = col.fraction, gx = 1.0f - fx;
            const float w00 = gx * gy, w10 = fx * gy, w01 = gx * fy, w11 = fx * fy;
            float r = 0, g = 0, b = 0, sum = 0;
            auto add = [&](const uint8_t* p, float w) {
                r += p[0] * w;
                g += p[1] * w;
                b += p[2] * w;
                sum += w;
            };
            const size_t x0 = static_cast<size_t>(col.index) * 3;
            if (top && col.first) add(top + x0, w00);
            if (top && col.second) add(top + x0 + 3, w10);
            if (bottom && col.first) add(bottom + x0, w01);
            if (bottom && col.second) add(bottom + x0 + 3, w11);
            if (sum > 0.0f) {
                to[0] = RoundChannel(r / sum);
                to[1] = RoundChannel(g / sum);
                to[2] = RoundChannel(b / sum);
            } else {
                to[0] = to[1] = to[2] = 0;
            }
            to += 3;
        }
    }
}
