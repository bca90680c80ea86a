#include "flash/render/scanline_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flash {
namespace {

// Cells of the accumulation buffer swept at once; taller outlines go in bands.
constexpr std::size_t kBandCells = 1 << 18;
// Curves are flattened until a chord strays at most this far (device pixels).
constexpr double kFlatness = 0.05;
constexpr int kMaxCurveSteps = 100;
// Points further out than this are pulled in: no picture is that large, and the
// clipping arithmetic stays finite.
constexpr double kFarOut = 1e9;

// The area under the ramp clamp(t, 0, 1) from minus infinity to s.
double RampArea(double s) {
    if (s <= 0) return 0;
    if (s <= 1) return s * s / 2;
    return s - 0.5;
}

// The coverage (0-255) of a running sum of signed areas.
inline uint8_t NonZeroCoverage(float sum) { return uint8_t(std::min(std::abs(sum), 1.0f) * 255 + 0.5f); }
inline uint8_t EvenOddCoverage(float sum) {
    float v = std::abs(sum);
    if (v > 1) {
        v -= 2 * std::floor(v / 2);
        if (v > 1) v = 2 - v;
    }
    return uint8_t(v * 255 + 0.5f);
}

// Replaces the cells of a row from begin to end by their running sums.
inline void RunningSums(float* cells, int begin, int end) {
    float sum = 0;
    for (int j = begin; j < end; ++j) {
        sum += cells[j];
        cells[j] = sum;
    }
}

// The same for two rows at once: their sums do not wait on each other.
inline void RunningSums(float* first, float* second, int begin, int end) {
    float a = 0, b = 0;
    for (int j = begin; j < end; ++j) {
        a += first[j];
        b += second[j];
        first[j] = a;
        second[j] = b;
    }
}

// The same for four rows of `width` cells from `rows` on, in the four lanes of a register.
inline void RunningSums(float* rows, int width, int begin, int end) {
    float* a = rows;
    float* b = a + width;
    float* c = b + width;
    float* d = c + width;
    int j = begin;
#if defined(__SSE2__)
    __m128 sums = _mm_setzero_ps();
    for (; j + 4 <= end; j += 4) {
        __m128 r0 = _mm_loadu_ps(a + j), r1 = _mm_loadu_ps(b + j), r2 = _mm_loadu_ps(c + j),
               r3 = _mm_loadu_ps(d + j);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);  // now one column of the four rows each
        r0 = sums = _mm_add_ps(sums, r0);
        r1 = sums = _mm_add_ps(sums, r1);
        r2 = sums = _mm_add_ps(sums, r2);
        r3 = sums = _mm_add_ps(sums, r3);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(a + j, r0);
        _mm_storeu_ps(b + j, r1);
        _mm_storeu_ps(c + j, r2);
        _mm_storeu_ps(d + j, r3);
    }
    float last[4];
    _mm_storeu_ps(last, sums);
#else
    float last[4] = {};
#endif
    for (; j < end; ++j) {
        a[j] = last[0] += a[j];
        b[j] = last[1] += b[j];
        c[j] = last[2] += c[j];
        d[j] = last[3] += d[j];
    }
}

// The coverage of the running sums of a row from begin to end, clearing them; four at a
// time, each exactly as one alone.
void Cover(FillRule rule, float* sums, uint8_t* coverage, int begin, int end) {
    int j = begin;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)), one = _mm_set1_ps(1),
                 two = _mm_set1_ps(2), half = _mm_set1_ps(0.5f), full = _mm_set1_ps(255),
                 whole = _mm_set1_ps(1 << 22), zero = _mm_setzero_ps();
    for (; j + 4 <= end; j += 4) {
        __m128 v = _mm_and_ps(_mm_loadu_ps(sums + j), magnitude);
        if (rule == FillRule::NonZero) {
            v = _mm_min_ps(v, one);
        } else {
            const __m128 over = _mm_cmpgt_ps(v, one);
            if (_mm_movemask_ps(over)) {
                // Truncation is the floor of these positive halves while they hold a fraction.
                if (_mm_movemask_ps(_mm_cmpge_ps(v, whole))) break;
                __m128 w =
                    _mm_sub_ps(v, _mm_mul_ps(two, _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(v, half)))));
                const __m128 back = _mm_cmpgt_ps(w, one);
                w = _mm_or_ps(_mm_and_ps(back, _mm_sub_ps(two, w)), _mm_andnot_ps(back, w));
                v = _mm_or_ps(_mm_and_ps(over, w), _mm_andnot_ps(over, v));
            }
        }
        __m128i levels = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, full), half));
        levels = _mm_packs_epi32(levels, levels);
        const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(levels, levels)));
        std::memcpy(coverage + j, &bytes, 4);
        _mm_storeu_ps(sums + j, zero);
    }
#endif
    for (; j < end; ++j) {
        coverage[j] = rule == FillRule::NonZero ? NonZeroCoverage(sums[j]) : EvenOddCoverage(sums[j]);
        sums[j] = 0;
    }
}

}  // namespace

void ScanlineRaster::Reset(const PixelBox& clip) {
    clip_ = clip;
    lines_.clear();
    open_ = false;
    valid_ = true;
    minX_ = minY_ = 1e30f;
    maxX_ = maxY_ = -1e30f;
}

void ScanlineRaster::MoveTo(double x, double y) {
    Close();
    if (!std::isfinite(x) || !std::isfinite(y)) valid_ = false;
    x = std::clamp(x, -kFarOut, kFarOut);
    y = std::clamp(y, -kFarOut, kFarOut);
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    open_ = true;
}

void ScanlineRaster::LineTo(double x, double y) {
    if (!open_) MoveTo(lastX_, lastY_);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        valid_ = false;
        return;
    }
    x = std::clamp(x, -kFarOut, kFarOut);
    y = std::clamp(y, -kFarOut, kFarOut);
    AddClipped(lastX_, lastY_, x, y);
    lastX_ = x;
    lastY_ = y;
}

void ScanlineRaster::QuadTo(double cx, double cy, double x, double y) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(x) || !std::isfinite(y)) {
        valid_ = false;
        return;
    }
    double x0 = lastX_, y0 = lastY_;
    // The chord of a parameter step h strays |p0 - 2c + p1| h^2 / 4 from the curve.
    double bend = std::hypot(x0 - 2 * cx + x, y0 - 2 * cy + y);
    int steps = 1;
    if (bend > 0)
        steps = int(std::clamp(std::ceil(std::sqrt(bend / (4 * kFlatness))), 1.0, double(kMaxCurveSteps)));
    for (int i = 1; i < steps; ++i) {
        double t = double(i) / steps, s = 1 - t;
        LineTo(s * s * x0 + 2 * s * t * cx + t * t * x, s * s * y0 + 2 * s * t * cy + t * t * y);
    }
    LineTo(x, y);
}

void ScanlineRaster::Close() {
    if (!open_) return;
    if (lastX_ != startX_ || lastY_ != startY_) AddClipped(lastX_, lastY_, startX_, startY_);
    lastX_ = startX_;
    lastY_ = startY_;
    open_ = false;
}

void ScanlineRaster::AddClipped(double x0, double y0, double x1, double y1) {
    if (y0 == y1 || clip_.Empty()) return;
    const double top = clip_.y0, bottom = clip_.y1, left = clip_.x0, right = clip_.x1;
    if ((y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom)) return;
    // Rows outside the clip get nothing: cut the line to the clip's rows.
    auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (ay < top) ay = top, ax = xAt(top);
    if (ay > bottom) ay = bottom, ax = xAt(bottom);
    if (by < top) by = top, bx = xAt(top);
    if (by > bottom) by = bottom, bx = xAt(bottom);
    // Left of the clip a line still covers every pixel to its right: that part runs
    // down the left side instead. Right of it, it runs down the right side, so the
    // running sums of the row stay right up to there.
    double ts[4] = {0, 1, 1, 1};
    int count = 1;
    if (ax != bx) {
        for (double edge : {left, right}) {
            double t = (edge - ax) / (bx - ax);
            if (t > 0 && t < 1) ts[count++] = t;
        }
    }
    if (count == 3 && ts[2] < ts[1]) std::swap(ts[1], ts[2]);
    ts[count] = 1;
    for (int i = 0; i < count; ++i) {
        double ta = ts[i], tb = ts[i + 1];
        double pxa = ax + (bx - ax) * ta, pya = ay + (by - ay) * ta;
        double pxb = ax + (bx - ax) * tb, pyb = ay + (by - ay) * tb;
        if (pya == pyb) continue;
        double mid = (pxa + pxb) / 2;
        if (mid <= left)
            pxa = pxb = left;
        else if (mid >= right)
            pxa = pxb = right;
        Line line{float(std::clamp(pxa, left, right) - left), float(pya - top),
                  float(std::clamp(pxb, left, right) - left), float(pyb - top)};
        minX_ = std::min({minX_, line.x0, line.x1});
        maxX_ = std::max({maxX_, line.x0, line.x1});
        minY_ = std::min({minY_, line.y0, line.y1});
        maxY_ = std::max({maxY_, line.y0, line.y1});
        lines_.push_back(line);
    }
}

void ScanlineRaster::Accumulate(const Line& line, int top, int rows, int width) {
    double x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1;
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    const double origin = std::floor(minX_);
    const double dxdy = (x1 - x0) / (y1 - y0);
    const int yBegin = std::max(int(std::floor(y0)), top);
    const int yEnd = std::min(int(std::ceil(y1)), top + rows);
    for (int y = yBegin; y < yEnd; ++y) {
        double ya = std::max(y0, double(y)), yb = std::min(y1, double(y + 1));
        double dy = yb - ya;
        if (dy <= 0) continue;
        double xa = x0 + (ya - y0) * dxdy - origin, xb = x0 + (yb - y0) * dxdy - origin;
        double lo = std::clamp(std::min(xa, xb), 0.0, double(width - 2));
        double hi = std::clamp(std::max(xa, xb), 0.0, double(width - 2));
        double d = dy * dir;
        int i0 = int(lo);
        float* row = &cells_[std::size_t(y - top) * width];
        int r = y - top;
        int last;
        if (hi <= i0 + 1) {
            // Within one cell: the share right of the line's middle stays in the cell,
            // the rest passes on to the next.
            double m = (lo + hi) / 2 - i0;
            row[i0] += float(d * (1 - m));
            row[i0 + 1] += float(d * m);
            last = i0 + 1;
        } else {
            // Across cells: the covered area right of the line up to each cell's right
            // side, as a difference of ramp areas, gives each cell its share.
            int i1 = int(std::ceil(hi));
            double w = hi - lo, k = d / w, previous = 0;
            for (int j = i0; j <= i1; ++j) {
                double u = j + 1 - lo;
                double c = k * (RampArea(u) - RampArea(u - w));
                row[j] += float(c - previous);
                previous = c;
            }
            last = i1;
        }
        rowMin_[r] = std::min(rowMin_[r], i0);
        rowMax_[r] = std::max(rowMax_[r], last);
    }
}

void ScanlineRaster::Sweep(FillRule rule, SpanSink& sink) {
    Close();
    if (!valid_ || lines_.empty()) return;
    const int originX = int(std::floor(minX_));
    const int width = int(std::ceil(maxX_)) - originX + 2;
    const int firstRow = int(std::floor(minY_));
    const int lastRow = int(std::ceil(maxY_));
    const int clipWidth = clip_.x1 - clip_.x0;
    if (width <= 2 || lastRow <= firstRow) return;
    const int band =
        int(std::clamp<std::size_t>(kBandCells / std::size_t(width), 1, std::size_t(lastRow - firstRow)));
    if (cells_.size() < std::size_t(band) * width) cells_.resize(std::size_t(band) * width, 0.0f);
    if (coverage_.size() < 4 * std::size_t(width)) coverage_.resize(4 * std::size_t(width));
    rowMin_.resize(band);
    rowMax_.resize(band);
    std::sort(lines_.begin(), lines_.end(),
              [](const Line& a, const Line& b) { return std::min(a.y0, a.y1) < std::min(b.y0, b.y1); });
    for (int top = firstRow; top < lastRow; top += band) {
        int rows = std::min(band, lastRow - top);
        std::fill(rowMin_.begin(), rowMin_.begin() + rows, INT_MAX);
        std::fill(rowMax_.begin(), rowMax_.begin() + rows, -1);
        for (const Line& line : lines_) {
            if (std::min(line.y0, line.y1) >= top + rows) break;
            if (std::max(line.y0, line.y1) <= top) continue;
            Accumulate(line, top, rows, width);
        }
        // Rows are swept four or two at a time where all hold cells: their running sums
        // do not wait on each other. Cells outside a row's own range are zero, so
        // sweeping the group's common range leaves each row's sums as they would be alone.
        for (int r = 0; r < rows;) {
            if (rowMin_[r] > rowMax_[r]) {
                ++r;
                continue;
            }
            int group = 1, begin = rowMin_[r], end = rowMax_[r] + 1;
            while (group < 4 && r + group < rows && rowMin_[r + group] <= rowMax_[r + group]) {
                begin = std::min(begin, rowMin_[r + group]);
                end = std::max(end, rowMax_[r + group] + 1);
                ++group;
            }
            if (group == 3) group = 2;
            float* first = &cells_[std::size_t(r) * width];
            if (group == 4)
                RunningSums(first, width, begin, end);
            else if (group == 2)
                RunningSums(first, first + width, begin, end);
            else
                RunningSums(first, begin, end);
            for (int k = 0; k < group; ++k, ++r) {
                uint8_t* cover = coverage_.data() + std::size_t(k) * width - begin;
                Cover(rule, first + std::size_t(k) * width, cover, begin, end);
                // Cells at or past the clip's right side only carry sums along.
                const int rowBegin = rowMin_[r];
                const int count = std::min(rowMax_[r] + 1, clipWidth - originX) - rowBegin;
                if (count > 0)
                    sink.Span(clip_.y0 + top + r, clip_.x0 + originX + rowBegin, count, cover + rowBegin);
            }
        }
    }
}

}  // namespace flash
