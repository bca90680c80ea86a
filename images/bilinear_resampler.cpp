#include "images/bilinear_resampler.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Four floats: red, green, blue and a constant 1 whose lane adds up the weights.
// Every lane does exactly the single-precision arithmetic of the one-channel rule, in
// the same order, so the results are those of the plain formula.
typedef float Float4 __attribute__((vector_size(16)));

// Where one target column (or row) samples the source.
struct SamplePoint {
    int index = 0;        // floor of the coordinate
    float fraction = 0;   // coordinate - index
    bool first = false;   // index inside the source
    bool second = false;  // index + 1 inside the source
    bool black = false;   // too far outside to sample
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

// One source row as Float4 pixels, converted once per row however often it is used.
class FloatRow {
public:
    explicit FloatRow(int width) : pixels_(static_cast<size_t>(width)) {}
    int Index() const { return index_; }
    const Float4* Pixels() const { return pixels_.data(); }
    void Load(const uint8_t* source, int width, int index) {
        const uint8_t* p = source + static_cast<size_t>(index) * width * 3;
        for (int x = 0; x < width; ++x, p += 3)
            pixels_[x] = Float4{float(p[0]), float(p[1]), float(p[2]), 1.0f};
        index_ = index;
    }

private:
    std::vector<Float4> pixels_;
    int index_ = -1;
};

typedef int Int4 __attribute__((vector_size(16)));

inline Float4 Splat(float v) { return Float4{v, v, v, v}; }

// Divides the channels by the weight sum and rounds half up. The values are never
// negative, so truncating value + 0.5 gives its floor; the saturating packs clamp to
// 0..255.
inline void Store(uint8_t* to, Float4 sum) {
    if (!(sum[3] > 0.0f)) {
        to[0] = to[1] = to[2] = 0;
        return;
    }
    Float4 v = sum / Splat(sum[3]) + Splat(0.5f);
#if defined(__SSE2__)
    __m128i i = _mm_cvttps_epi32(reinterpret_cast<__m128>(v));
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    uint32_t rgb = static_cast<uint32_t>(_mm_cvtsi128_si32(i));
    to[0] = static_cast<uint8_t>(rgb);
    to[1] = static_cast<uint8_t>(rgb >> 8);
    to[2] = static_cast<uint8_t>(rgb >> 16);
#else
    Int4 i = __builtin_convertvector(v, Int4);
    to[0] = static_cast<uint8_t>(std::clamp(i[0], 0, 255));
    to[1] = static_cast<uint8_t>(std::clamp(i[1], 0, 255));
    to[2] = static_cast<uint8_t>(std::clamp(i[2], 0, 255));
#endif
}

// Any of the four neighbours may be missing (edges, or points beside the picture).
inline Float4 SampleEdge(const Float4* top, const Float4* bottom, const SamplePoint& col, float gy,
                         float fy) {
    const float fx = col.fraction, gx = 1.0f - fx;
    const int x = col.index;
    Float4 sum{0, 0, 0, 0};
    if (top && col.first) sum += top[x] * Splat(gx * gy);
    if (top && col.second) sum += top[x + 1] * Splat(fx * gy);
    if (bottom && col.first) sum += bottom[x] * Splat(gx * fy);
    if (bottom && col.second) sum += bottom[x + 1] * Splat(fx * fy);
    return sum;
}

struct Job {
    const uint8_t* source;
    int width;
    const std::vector<SamplePoint>* columns;
    const std::vector<SamplePoint>* rows;
    uint8_t* target;
};

void ResampleRows(const Job& job, size_t firstRow, size_t endRow) {
    const std::vector<SamplePoint>& columns = *job.columns;
    const std::vector<SamplePoint>& rows = *job.rows;
    FloatRow upper(job.width), lower(job.width);
    uint8_t* to = job.target + firstRow * columns.size() * 3;
    for (size_t r = firstRow; r < endRow; ++r) {
        const SamplePoint& row = rows[r];
        const float fy = row.fraction, gy = 1.0f - fy;
        // Fetch the two source rows, reusing what the previous target row converted.
        if (row.first && upper.Index() != row.index) {
            if (lower.Index() == row.index)
                std::swap(upper, lower);
            else
                upper.Load(job.source, job.width, row.index);
        }
        if (row.second && lower.Index() != row.index + 1) lower.Load(job.source, job.width, row.index + 1);
        const Float4* top = row.first ? upper.Pixels() : nullptr;
        const Float4* bottom = row.second ? lower.Pixels() : nullptr;
        const bool fullRow = top && bottom && !row.black;
        for (const SamplePoint& col : columns) {
            if (row.black || col.black) {
                to[0] = to[1] = to[2] = 0;
            } else if (fullRow && col.first && col.second) {
                const float fx = col.fraction, gx = 1.0f - fx;
                const int x = col.index;
                // 0 + a == a exactly, so starting from the first product is the same sum.
                Float4 sum = top[x] * Splat(gx * gy);
                sum += top[x + 1] * Splat(fx * gy);
                sum += bottom[x] * Splat(gx * fy);
                sum += bottom[x + 1] * Splat(fx * fy);
                Store(to, sum);
            } else {
                Store(to, SampleEdge(top, bottom, col, gy, fy));
            }
            to += 3;
        }
    }
}

// Large pictures are shared out by bands of rows; every band computes its pixels by
// the same rule, so the result does not depend on the number of threads.
constexpr size_t kPixelsPerThread = 512 * 1024;
constexpr unsigned kMaxThreads = 8;

}  // namespace

void ResampleBilinear(const uint8_t* source, int width, int height, uint8_t* target, int targetWidth,
                      int targetHeight) {
    const std::vector<SamplePoint> columns = SamplePoints(width, targetWidth);
    const std::vector<SamplePoint> rows = SamplePoints(height, targetHeight);
    const Job job{source, width, &columns, &rows, target};
    size_t pixels = static_cast<size_t>(targetWidth) * targetHeight;
    unsigned threads =
        std::min({std::max(1u, std::thread::hardware_concurrency()), kMaxThreads,
                  static_cast<unsigned>(pixels / kPixelsPerThread + 1), static_cast<unsigned>(targetHeight)});
    size_t band = (rows.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    std::vector<std::pair<size_t, size_t>> ownBands{{0, std::min(rows.size(), band)}};
    for (unsigned t = 1; t < threads; ++t) {
        size_t first = band * t, end = std::min(rows.size(), first + band);
        if (first >= end) continue;
        try {
            helpers.emplace_back(ResampleRows, std::cref(job), first, end);
        } catch (const std::system_error&) {
            ownBands.emplace_back(first, end);  // no thread to be had: do it here
        }
    }
    for (auto [first, end] : ownBands) ResampleRows(job, first, end);
    for (auto& h : helpers) h.join();
}
