/*
 * Composites each covered run from the rasteriser onto premultiplied ARGB32 rows, source over.
 * Span cuts a run to each clip box and trims uncovered ends. Paint then composites the solid
 * colour directly, or first fills a scratch row from Colours and composites that. Colours maps the
 * first pixel centre through toPaint_ and then steps along the row. Gradients index a 256-entry
 * table; bitmaps are sampled in 16.16 fixed point. The SSE2 loops round as the one-at-a-time loops
 * do, and a Set call must come before painting with its kind.
 */
#include "flash/render/span_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flash {
namespace {

// Every byte of x times a / 255, rounded.
inline uint32_t Scale(uint32_t x, uint32_t a) {
    // Red and blue sit in bytes 0 and 2, so one multiply scales both. Each product is at most 255
    // × 255 plus the 128 added for rounding, which stays below 65536 and cannot carry into the
    // next channel.
    uint32_t rb = (x & 0xff00ff) * a + 0x800080;
    // Adding the value shifted down 8 before shifting by 8 divides by 255 exactly for these
    // products: with byte 255 and a = 255, 65153 becomes (65153 + 254) >> 8 = 255.
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    uint32_t ag = ((x >> 8) & 0xff00ff) * a + 0x800080;
    // There is no final shift: masking with 0xff00ff00 keeps the quotients one byte up, which puts
    // them back in the alpha and green positions.
    ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
    return rb | ag;
}

// Premultiplied source over destination.
inline uint32_t Over(uint32_t source, uint32_t destination) {
    // Channels stay within a byte only when no source channel exceeds the source alpha, since each
    // sum is then at most alpha plus 255 minus alpha; non-premultiplied input would carry into the
    // next channel.
    return source + Scale(destination, 255 - (source >> 24));
}

// Paints count pixels of source (one colour when `step` is 0, else one per pixel) over
// row, each scaled by its coverage first.
void Composite(uint32_t* row, const uint32_t* source, int step, const uint8_t* coverage, int count) {
    // i is shared with the scalar tail below, which finishes the last count mod 4 pixels, or every
    // pixel without SSE2.
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, rounded exactly as Scale rounds.
    const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // This is the same rounding as Scale; unsigned 16-bit lanes hold it because 65025 + 128 + 254
    // is below 65536, and the shifts are logical.
    auto divide = [&](__m128i x) {
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    // Source s (already scaled by its coverage) over destination d.
    auto under = [&](__m128i s, __m128i d) {
        // Copies lane 3 of each pixel, its alpha, into all four of that pixel's lanes, so every
        // channel of d is scaled by 255 minus the same alpha.
        __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(s, divide(_mm_mullo_epi16(d, _mm_sub_epi16(all, a))));
    };
    // Coverage scales the source first, as Scale does in the tail loop, and only then is the
    // source put over d.
    auto over = [&](__m128i s, __m128i d, __m128i c) { return under(divide(_mm_mullo_epi16(s, c)), d); };
    for (; i + 4 <= count; i += 4) {
        uint32_t covers;
        // The four coverage bytes are read as one word so that all-zero and all-255 can each be
        // tested at once; memcpy avoids an unaligned load.
        std::memcpy(&covers, coverage + i, 4);
        if (covers == 0) continue;
        // With step 0 the one colour fills all four lanes; otherwise four source pixels are loaded
        // unaligned.
        __m128i src = step ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))
                           : _mm_set1_epi32(int(source[0]));
        // When coverage is full and every source alpha is 255, the result is the source itself, so
        // it is stored without reading the row. Shifting right by 24 leaves bytes 255,0,0,0, which
        // match set1_epi32(255) only when alpha is 255.
        if (covers == 0xffffffffu &&
            (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(src, 24), _mm_set1_epi32(255))) == 0xffff)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), src);
            continue;
        }
        __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        if (covers == 0xffffffffu) {  // fully covered: the source needs no scaling
            __m128i low = under(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
            __m128i high = under(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
            continue;
        }
        // Coverage bytes widen to 16 bits and double to c0 c0 c1 c1 c2 c2 c3 c3. The 32-bit
        // unpacks below then give each pixel its own coverage in all four of its lanes.
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(covers)), zero);
        c = _mm_unpacklo_epi16(c, c);
        __m128i low =
            over(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(c, c));
        __m128i high =
            over(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(c, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
#endif
    // Its three cases are the same as the vector ones: a straight copy, a skip at zero coverage,
    // and scaled source over.
    for (; i < count; ++i) {
        uint32_t c = coverage[i], s = source[step * i];
        if (c == 255 && (s >> 24) == 255)
            row[i] = s;
        else if (c)
            row[i] = Over(c == 255 ? s : Scale(s, c), row[i]);
    }
}

// Clamps to 0..1 before scaling, so out-of-range values saturate, and rounds to nearest: 0.5 gives
// 128.
inline uint8_t Channel(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Both channel pairs of a and b blended by weight w of b (0-256).
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    // w counts in 256ths, so 256 gives b exactly and 0 gives a, and the results are truncated.
    // Each 16-bit channel field holds at most 255 × 256, so two channels share one multiply
    // without carrying.
    uint32_t rb = ((a & 0xff00ff) * (256 - w) + (b & 0xff00ff) * w) >> 8;
    uint32_t ag = (((a >> 8) & 0xff00ff) * (256 - w) + ((b >> 8) & 0xff00ff) * w) >> 8;
    return (rb & 0xff00ff) | ((ag & 0xff00ff) << 8);
}

// How many positions p, p + d, p + 2d, ... in a row lie in [0, limit).
int64_t StepsInside(int64_t p, int64_t d, int64_t limit) {
    // A start outside the range gives 0 whatever the step.
    if (p < 0 || p >= limit) return 0;
    // A zero step never leaves the range; callers take the minimum with other limits.
    if (d == 0) return INT64_MAX;
    // Example: p = 0, d = 3, limit = 10 gives 9 / 3 + 1 = 4 (0, 3, 6, 9); p = 5, d = −2 gives 5 /
    // 2 + 1 = 3 (5, 3, 1).
    return d > 0 ? (limit - 1 - p) / d + 1 : p / -d + 1;
}

#if defined(__SSE2__)
// Bilinear samples of `count` pixels (a multiple of four) from (u, v) on, stepping
// (du, dv), in 16.16 fixed point, where every sample's right and lower neighbours lie in
// the bitmap too: four pixels per pass, each rounded exactly as a single sample is.
void SmoothInside(const uint8_t* bits, std::size_t stride, int64_t u, int64_t v, int64_t du, int64_t dv,
                  int count, uint32_t alpha, uint32_t* out) {
    // fraction picks the top 8 bits of each 16-bit fraction, the weight in 256ths (0..255), as the
    // single sample uses it.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256), fraction = _mm_set1_epi32(0xff);
    // ORed into every result: 0xff000000 forces alpha to 255 for opaque bitmaps, and zero leaves
    // alpha as sampled.
    const __m128i alphas = _mm_set1_epi32(int(alpha));
    // The positions of the four pixels of a pass; they fit 32 bits inside the bitmap.
    auto lanes = [](int64_t p, int64_t d) {
        // The lanes are truncated to 32 bits, which holds positions inside a bitmap under 32768
        // pixels on each side, as the caller checks.
        return _mm_setr_epi32(int32_t(p), int32_t(p + d), int32_t(p + 2 * d), int32_t(p + 3 * d));
    };
    __m128i us = lanes(u, du), vs = lanes(v, dv);
    // 4 × du wraps to 32 bits, and so do the lane additions, so each lane still lands on its true
    // position whenever that position fits.
    const __m128i stepU = _mm_set1_epi32(int32_t(uint32_t(4 * du))),
                  stepV = _mm_set1_epi32(int32_t(uint32_t(4 * dv)));
    // Each pixel's weight over four 16-bit lanes: pixels 0 and 1 in `first`, 2 and 3 in `second`.
    auto weights = [&](__m128i p, __m128i& first, __m128i& second) {
        // A logical shift serves here because positions inside the bitmap are not negative.
        __m128i w = _mm_and_si128(_mm_srli_epi32(p, 8), fraction);
        // Packs the four weights to 16 bits, then spreads each over the four lanes of its pixel:
        // w0 ×4 and w1 ×4 go in first, w2 ×4 and w3 ×4 in second.
        w = _mm_packs_epi32(w, w);
        w = _mm_unpacklo_epi16(w, w);
        first = _mm_unpacklo_epi32(w, w);
        second = _mm_unpackhi_epi32(w, w);
    };
    auto corner = [&](int64_t pu, int64_t pv) {
        // Address of the pixel at the integer part of the position; its right neighbour is 4 bytes
        // on and the pixel below is stride bytes on.
        return bits + std::size_t(pv >> 16) * stride + std::size_t(pu >> 16) * 4;
    };
    // Two pixels from their top and bottom pixel pairs: down each column, then across.
    auto pair = [&](const uint8_t* a, const uint8_t* b, __m128i wx, __m128i wy) {
        // Each 8-byte load takes a pixel and its right neighbour, so top holds a0 a1 b0 b1 and
        // bottom holds the same one row down.
        __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        __m128i bottom = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride)));
        // Left pixels of both first, then right ones.
        top = _mm_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0));
        bottom = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i upper = _mm_sub_epi16(full, wy), before = _mm_sub_epi16(full, wx);
        // Blends down each column as top × (256 − wy) + bottom × wy. At most 255 × 256, this fits
        // unsigned 16-bit lanes before the shift by 8.
        __m128i left = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), upper),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wy)),
                                      8);
        __m128i right = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), upper),
                                                     _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), wy)),
                                       8);
        // Then blends across as left × (256 − wx) + right × wx, truncated, the same order and
        // rounding as the single SSE2 sample.
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, before), _mm_mullo_epi16(right, wx)), 8);
    };
    // count must be a multiple of four, since no tail is handled.
    for (int i = 0; i < count; i += 4) {
        __m128i wx01, wx23, wy01, wy23;
        weights(us, wx01, wx23);
        weights(vs, wy01, wy23);
        // Addresses come from the exact 64-bit positions while the weights come from the 32-bit
        // lanes; inside the bitmap both hold the same values.
        const uint8_t* p0 = corner(u, v);
        const uint8_t* p1 = corner(u + du, v + dv);
        const uint8_t* p2 = corner(u + 2 * du, v + 2 * dv);
        const uint8_t* p3 = corner(u + 3 * du, v + 3 * dv);
        // Each pair yields two pixels in 16-bit channels, and packing gives the four pixels in
        // order.
        __m128i result = _mm_packus_epi16(pair(p0, p1, wx01, wy01), pair(p2, p3, wx23, wy23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(result, alphas));
        u += 4 * du;
        v += 4 * dv;
        us = _mm_add_epi32(us, stepU);
        vs = _mm_add_epi32(vs, stepV);
    }
}
#endif

}  // namespace

// Colour channels are multiplied by the clamped alpha before rounding: r = 1, g = 0.5, b = 0, a =
// 0.5 gives 0x80804000.
uint32_t PremultipliedArgb(double r, double g, double b, double a) {
    a = std::clamp(a, 0.0, 1.0);
    return uint32_t(Channel(a)) << 24 | uint32_t(Channel(r * a)) << 16 | uint32_t(Channel(g * a)) << 8 |
           Channel(b * a);
}

void BuildGradientTable(const std::vector<ColourStop>& stops, GradientTable& table, bool wraps) {
    // With no stops, every entry is transparent black.
    if (stops.empty()) {
        std::fill(std::begin(table.colours), std::end(table.colours), 0u);
        return;
    }
    std::vector<ColourStop> all;
    // A wrapping table gets the last stop one period earlier and the first stop one period later.
    // Positions before the first stop or past the last then blend across the seam instead of
    // holding an end colour.
    if (wraps) {
        all.push_back(stops.back());
        all.back().offset -= 1;
    }
    all.insert(all.end(), stops.begin(), stops.end());
    if (wraps) {
        all.push_back(stops.front());
        all.back().offset += 1;
    }
    // Stops are taken as rising and t rises with i, so next only moves forward: one pass over the
    // stops serves all 256 entries.
    std::size_t next = 0;  // the first stop past the position
    for (int i = 0; i < 256; ++i) {
        // Each entry samples the middle of its 256th, so entry 0 sits at 1/512.
        double t = (i + 0.5) / 256;
        while (next < all.size() && all[next].offset <= t) ++next;
        // Past the last stop, after clamps to it; before the first stop, before is after. Either
        // way the span is 0, w is 0 and the end colour holds.
        const ColourStop& after = all[std::min(next, all.size() - 1)];
        const ColourStop& before = next == 0 ? after : all[next - 1];
        double span = after.offset - before.offset;
        // Example: with stops at 0.25 and 0.75, entry 128 has t = 128.5 / 256 ≈ 0.502, so w ≈
        // 0.504.
        double w = span > 0 ? (t - before.offset) / span : 0;
        auto mix = [&](double a, double b) { return a + (b - a) * w; };
        // Alpha is blended like the channels, and each entry is premultiplied by its own blended
        // alpha.
        table.colours[i] = PremultipliedArgb(mix(before.r, after.r), mix(before.g, after.g),
                                             mix(before.b, after.b), mix(before.a, after.a));
    }
}

SpanPainter::SpanPainter(const PixelTarget& target, std::vector<PixelBox> clips)
    : target_(target), clips_(std::move(clips)) {}

void SpanPainter::SetSolid(uint32_t premultiplied) {
    kind_ = Kind::Solid;
    solid_ = premultiplied;
}

void SpanPainter::SetLinear(const swf::Matrix& deviceToGradient, double x0, double y0, double x1, double y1,
                            Spread spread, const GradientTable* table) {
    kind_ = Kind::Linear;
    toPaint_ = deviceToGradient;
    gx0_ = x0;
    gy0_ = y0;
    // The direction and its squared length are kept so that Colours projects with one division per
    // run. A zero or NaN length makes it paint the last table colour.
    gdx_ = x1 - x0;
    gdy_ = y1 - y0;
    glen2_ = gdx_ * gdx_ + gdy_ * gdy_;
    spread_ = spread;
    // Only the pointer is kept, so the table must stay alive and unchanged while painting.
    table_ = table;
}

void SpanPainter::SetRadial(const swf::Matrix& deviceToGradient, double x0, double y0, double r0, double x1,
                            double y1, double r1, Spread spread, const GradientTable* table) {
    kind_ = Kind::Radial;
    toPaint_ = deviceToGradient;
    gx0_ = x0;
    gy0_ = y0;
    gr0_ = r0;
    gdx_ = x1 - x0;
    gdy_ = y1 - y0;
    // Stored as differences from the first circle, the form the quadratic in Colours uses.
    gdr_ = r1 - r0;
    spread_ = spread;
    table_ = table;
}

void SpanPainter::SetBitmap(const swf::Matrix& deviceToBitmap, const uint8_t* pixels, int width, int height,
                            int stride, bool opaque, bool repeat, bool smooth) {
    kind_ = Kind::Bitmap;
    toPaint_ = deviceToBitmap;
    // Only the pointer is kept, so the pixels must stay alive and unchanged while painting.
    bitmap_ = pixels;
    bitmapWidth_ = width;
    bitmapHeight_ = height;
    bitmapStride_ = stride;
    opaque_ = opaque;
    repeat_ = repeat;
    smooth_ = smooth;
}

void SpanPainter::Span(int y, int x, int count, const uint8_t* coverage) {
    // A run is painted once for each clip box it meets, cut to that box's rows and columns.
    for (const PixelBox& clip : clips_) {
        if (y < clip.y0 || y >= clip.y1) continue;
        int begin = std::max(x, clip.x0), end = std::min(x + count, clip.x1);
        // Skip the uncovered pixels at both ends of the run.
        while (begin < end && coverage[begin - x] == 0) ++begin;
        while (end > begin && coverage[end - 1 - x] == 0) --end;
        // Offsetting coverage by begin − x keeps each coverage byte with its pixel.
        if (begin < end) Paint(y, begin, end - begin, coverage + (begin - x));
    }
}

void SpanPainter::Paint(int y, int x, int count, const uint8_t* coverage) {
    // y is widened to size_t before multiplying by stride, so the offset is not computed in int.
    auto* row = reinterpret_cast<uint32_t*>(target_.data + std::size_t(y) * target_.stride) + x;
#if defined(__SSE2__)
    // Outlines go on over the next row much as over this one: fetch its pixels while
    // this row is painted.
    if (y + 1 < target_.height) {
        const char* next = reinterpret_cast<const char*>(row) + target_.stride;
        // One prefetch for each 64 bytes, plus the run's last byte, so the line holding the tail
        // is fetched even when count × 4 is not a multiple of 64.
        for (int i = 0; i < count * 4; i += 64) _mm_prefetch(next + i, _MM_HINT_T0);
        _mm_prefetch(next + count * 4 - 1, _MM_HINT_T0);
    }
#endif
    if (kind_ == Kind::Solid) {
        // Step 0 makes Composite reuse solid_ for every pixel, so no scratch row is needed.
        Composite(row, &solid_, 0, coverage, count);
        return;
    }
    // The scratch row only grows, so later runs no longer than the longest so far allocate
    // nothing.
    if (scratch_.size() < std::size_t(count)) scratch_.resize(count);
    Colours(y, x, count, scratch_.data());
    Composite(row, scratch_.data(), 1, coverage, count);
}

uint32_t SpanPainter::Lookup(double t) const {
    // NaN fails t == t and becomes position 0.
    if (!(t == t)) t = 0;
    switch (spread_) {
    case Spread::Pad: t = std::clamp(t, 0.0, 1.0); break;
    case Spread::Repeat: t -= std::floor(t); break;
    // Reflect mirrors every other period: t = −1.25 gives 1.25, then 2 − 1.25 = 0.75; t = 2.3
    // gives 0.3.
    case Spread::Reflect:
        t = std::abs(t);
        t -= 2 * std::floor(t / 2);
        if (t > 1) t = 2 - t;
        break;
    }
    // t = 1 gives 256, which clamps to the last entry.
    int index = std::clamp(int(t * 256), 0, 255);
    return table_->colours[index];
}

void SpanPainter::Colours(int y, int x, int count, uint32_t* out) {
    double px, py;
    // The first pixel centre is mapped once; later pixels add the per-pixel step instead.
    toPaint_.Apply(x + 0.5, y + 0.5, px, py);
    const double stepX = toPaint_.a, stepY = toPaint_.b;  // per device pixel to the right
    switch (kind_) {
    case Kind::Solid: std::fill(out, out + count, solid_); return;
    case Kind::Linear: {
        // A zero length, or NaN, which fails > 0, leaves no direction to project on, so the whole
        // run takes the last colour.
        if (!(glen2_ > 0)) {
            std::fill(out, out + count, table_->colours[255]);
            return;
        }
        // Projects the point onto the gradient line and divides by its squared length, giving 0 at
        // the start point and 1 at the end.
        double t = ((px - gx0_) * gdx_ + (py - gy0_) * gdy_) / glen2_;
        const double dt = (stepX * gdx_ + stepY * gdy_) / glen2_;
        if (spread_ == Spread::Pad) {
            const uint32_t* colours = table_->colours;
            int i = 0;
#if defined(__SSE2__)
            // Two positions at a time, stepped as below; min and max leave no branches.
            const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1), levels = _mm_set1_pd(255.999);
            for (; fastPaths_ && i + 2 <= count; i += 2) {
                // Positions advance by the same single additions of dt as the scalar loop, so each
                // lane holds the identical double.
                const double next = t + dt;
                // max_pd returns its second operand when either input is NaN, so a NaN position
                // becomes 0 as in the scalar loop; min then caps at 1, and 1 × 255.999 truncates
                // to 255.
                const __m128d clamped = _mm_min_pd(_mm_max_pd(_mm_set_pd(next, t), zero), one);
                t = next + dt;
                const __m128i index = _mm_cvttpd_epi32(_mm_mul_pd(clamped, levels));
                out[i] = colours[_mm_cvtsi128_si32(index)];
                out[i + 1] = colours[_mm_cvtsi128_si32(_mm_srli_si128(index, 4))];
            }
#endif
            for (; i < count; ++i, t += dt) {
                double clamped = t > 0 ? (t < 1 ? t : 1) : 0;  // not a number: 0
                out[i] = colours[int(clamped * 255.999)];
            }
        } else {
            for (int i = 0; i < count; ++i, t += dt) out[i] = Lookup(t);
        }
        return;
    }
    case Kind::Radial: {
        // |p - c(t)| = r(t) with c(t) = c0 + t dc and r(t) = r0 + t dr:
        // a t^2 - 2 b t + c = 0; the larger root whose radius is not negative.
        const double a = gdx_ * gdx_ + gdy_ * gdy_ - gdr_ * gdr_;
        // With dc = 0, r0 = 0 and dr > 0, the position is the distance from the centre divided by
        // dr.
        if (gdx_ == 0 && gdy_ == 0 && gr0_ == 0 && gdr_ > 0) {
            // Circles about one centre from radius 0: the position is the distance.
            const double scale = 1 / gdr_;
            int i = 0;
#if defined(__SSE2__)
            if (spread_ == Spread::Pad && fastPaths_) {
                // Two square roots at once; each position as the loop below finds it.
                const uint32_t* colours = table_->colours;
                const __m128d scales = _mm_set1_pd(scale), one = _mm_set1_pd(1),
                              levels = _mm_set1_pd(255.999);
                for (; i + 2 <= count; i += 2) {
                    double qx = px - gx0_, qy = py - gy0_;
                    // Both squared distances are formed in the scalar loop's order of additions,
                    // so the vector square roots get identical inputs.
                    const double first = qx * qx + qy * qy;
                    px += stepX;
                    py += stepY;
                    qx = px - gx0_;
                    qy = py - gy0_;
                    const double second = qx * qx + qy * qy;
                    px += stepX;
                    py += stepY;
                    // Past the last position the index is 255, as 1 * 255.999 gives.
                    const __m128d t =
                        _mm_min_pd(_mm_mul_pd(_mm_sqrt_pd(_mm_set_pd(second, first)), scales), one);
                    // min_pd returns its second operand, 1, for NaN, which matches the scalar test
                    // t < 1 sending NaN to index 255.
                    const __m128i index = _mm_cvttpd_epi32(_mm_mul_pd(t, levels));
                    out[i] = colours[_mm_cvtsi128_si32(index)];
                    out[i + 1] = colours[_mm_cvtsi128_si32(_mm_srli_si128(index, 4))];
                }
            }
#endif
            for (; i < count; ++i, px += stepX, py += stepY) {
                double qx = px - gx0_, qy = py - gy0_;
                double t = std::sqrt(qx * qx + qy * qy) * scale;
                // Pad indexes the table directly with the fast path's scaling; other spreads go
                // through Lookup.
                out[i] = spread_ == Spread::Pad ? table_->colours[t < 1 ? int(t * 255.999) : 255] : Lookup(t);
            }
            return;
        }
        for (int i = 0; i < count; ++i, px += stepX, py += stepY) {
            double qx = px - gx0_, qy = py - gy0_;
            // b and c of the quadratic for this point, with q its offset from the first centre.
            double b = qx * gdx_ + qy * gdy_ + gr0_ * gdr_;
            double c = qx * qx + qy * qy - gr0_ * gr0_;
            double t;
            bool found = true;
            // When a is near 0 (|dc| equal to |dr|), the equation becomes linear, −2bt + c = 0, so
            // t = c / 2b. With b = 0 there is no solution.
            if (std::abs(a) < 1e-12) {
                t = b != 0 ? c / (2 * b) : 0;
                found = b != 0 && gr0_ + t * gdr_ >= 0;
            } else {
                // This is the quarter discriminant because the equation carries −2bt, so the roots
                // are (b ± √disc) / a. Example: both centres at 0, r0 = 10, r1 = 20, point (15, 0)
                // gives a = −100, b = 100, c = 125, disc = 22500; the roots are −2.5 and 0.5, and
                // 0.5 is taken.
                double disc = b * b - a * c;
                if (disc < 0) {
                    found = false;
                    t = 0;
                } else {
                    double root = std::sqrt(disc);
                    double t1 = (b + root) / a, t2 = (b - root) / a;
                    t = std::max(t1, t2);
                    // The larger root wins unless its circle has a negative radius; then the
                    // smaller root is tried.
                    if (gr0_ + t * gdr_ < 0) t = std::min(t1, t2);
                    found = gr0_ + t * gdr_ >= 0;
                }
            }
            // Where no circle passes, transparent black leaves the destination unchanged once
            // composited.
            out[i] = found ? Lookup(t) : 0;
        }
        return;
    }
    case Kind::Bitmap: {
        // Positions in 16.16 fixed point, stepped along the row.
        const int w = bitmapWidth_, h = bitmapHeight_;
        const int64_t wide = int64_t(w) << 16, high = int64_t(h) << 16;
        // Clamped to ±1e9 first, so the product with 65536 stays well inside int64 for llround.
        auto fixed = [](double v) { return int64_t(std::llround(std::clamp(v, -1e9, 1e9) * 65536)); };
        if (smooth_) {  // the four pixels around the centre of the sample
            // Moves back half a pixel, so the integer part names the upper-left of the four pixels
            // whose centres surround the sample and the fraction weights them.
            px -= 0.5;
            py -= 0.5;
        }
        int64_t u = fixed(px), v = fixed(py);
        const int64_t du = fixed(stepX), dv = fixed(stepY);
        // Held in locals: the stores to `out` could otherwise alias the members.
        const uint32_t alpha = opaque_ ? 0xff000000u : 0;
        const uint8_t* const bits = bitmap_;
        const std::size_t stride = std::size_t(bitmapStride_);
        const bool smooth = smooth_;
        auto line = [bits, stride](int row) {
            return reinterpret_cast<const uint32_t*>(bits + std::size_t(row) * stride);
        };
        auto sample = [&](int x0, int x1, int y0, int y1) {
            // Without smoothing, the sample is the pixel that contains the position.
            if (!smooth) return line(y0)[x0] | alpha;
            // The weights read the current u and v, so every call must come before the positions
            // advance, as the loops below keep.
            uint32_t wx = uint32_t(u >> 8) & 0xff, wy = uint32_t(v >> 8) & 0xff;
            const uint32_t *top = line(y0), *bottom = line(y1);
#if defined(__SSE2__)
            // Both columns blended down at once in 16-bit lanes, then across.
            const __m128i zero = _mm_setzero_si128();
            // The two top pixels widen into lanes 0–3 and 4–7, and the bottom pair does the same.
            __m128i upper = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(top[x0])), _mm_cvtsi32_si128(int(top[x1]))), zero);
            __m128i lower = _mm_unpacklo_epi8(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(bottom[x0])), _mm_cvtsi32_si128(int(bottom[x1]))),
                zero);
            __m128i down =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, _mm_set1_epi16(short(256 - wy))),
                                             _mm_mullo_epi16(lower, _mm_set1_epi16(short(wy)))),
                               8);
            // set_epi16 lists lanes from high to low, so x0's lanes 0–3 get 256 − wx and x1's
            // lanes 4–7 get wx. Adding the upper half onto the lower then sums the two per
            // channel.
            const short l = short(256 - wx), r = short(wx);
            __m128i across = _mm_mullo_epi16(down, _mm_set_epi16(r, r, r, r, l, l, l, l));
            across = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
            return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(across, zero))) | alpha;
#else
            // Blends across first, then down, each step with Lerp.
            return Lerp(Lerp(top[x0], top[x1], wx), Lerp(bottom[x0], bottom[x1], wx), wy) | alpha;
#endif
        };
        // Runs of smooth samples whose neighbours all lie inside the bitmap go four at a
        // time; the others one at a time, which also steps past the edges.
        bool fast = false;
        int64_t insideU = 0, insideV = 0;
#if defined(__SSE2__)
        // The fast path needs right and lower neighbours (w, h > 1), and sizes below 2^31 in 16.16
        // so positions fit SmoothInside's 32-bit lanes.
        fast =
            smooth && fastPaths_ && w > 1 && h > 1 && wide < (int64_t(1) << 31) && high < (int64_t(1) << 31);
        // A position below wide − 65536 has an integer part of at most w − 2, so its right
        // neighbour lies inside the bitmap; rows work the same way.
        insideU = wide - 65536;
        insideV = high - 65536;
#endif
        auto run = [&](int i) {
            // Counts the samples left before either coordinate leaves its range, capped by the
            // pixels left and rounded down to groups of four. Example: u = 0, du = 0x8000, w = 4
            // gives 196607 / 32768 + 1 = 6, so a run of 4.
            int64_t n =
                std::min({StepsInside(u, du, insideU), StepsInside(v, dv, insideV), int64_t(count - i)});
            return int(n & ~int64_t(3));
        };
        auto wrap = [](int64_t a, int64_t m) {
            // % keeps the sign of a, so negative values are moved up one period: −1 with m = 10
            // gives 9.
            a %= m;
            return a < 0 ? a + m : a;
        };
        if (repeat_) {
            // Positions start inside one period so that the per-step correction below can work.
            u = wrap(u, wide);
            v = wrap(v, high);
        }
        // A step shorter than one period moves at most one period, so a single add or subtract
        // brings the position back; longer steps need the full modulo.
        const bool small = std::abs(du) < wide && std::abs(dv) < high;
        for (int i = 0; i < count;) {
            int slow = count - i;
            if (fast) {
                if (int n = run(i); n > 0) {
#if defined(__SSE2__)
                    SmoothInside(bits, stride, u, v, du, dv, n, alpha, out + i);
#endif
                    // n × du is the same total as n single steps, so the positions stay where the
                    // slow loop would leave them.
                    u += n * du;
                    v += n * dv;
                    if (repeat_) {
                        u = wrap(u, wide);
                        v = wrap(v, high);
                    }
                    i += n;
                    continue;
                }
                // At most four single samples are taken before looking for a run again, so a
                // stretch that comes back inside returns to the fast path soon.
                slow = std::min(slow, 4);  // then look for a run again
            }
            for (const int end = i + slow; i < end; ++i) {
                if (repeat_) {
                    int x0 = int(u >> 16), y0 = int(v >> 16);
                    // At the last column or row the neighbour wraps to 0, which continues the
                    // tiling.
                    out[i] = sample(x0, x0 + 1 == w ? 0 : x0 + 1, y0, y0 + 1 == h ? 0 : y0 + 1);
                    u += du;
                    v += dv;
                    if (small) {
                        if (u >= wide)
                            u -= wide;
                        else if (u < 0)
                            u += wide;
                        if (v >= high)
                            v -= high;
                        else if (v < 0)
                            v += high;
                    } else {
                        u = wrap(u, wide);
                        v = wrap(v, high);
                    }
                } else {
                    // The arithmetic shift floors negative positions. Clamping each coordinate and
                    // its neighbour to the bitmap makes the edge pixels extend outward.
                    int64_t x = u >> 16, y = v >> 16;
                    out[i] = sample(
                        int(std::clamp<int64_t>(x, 0, w - 1)), int(std::clamp<int64_t>(x + 1, 0, w - 1)),
                        int(std::clamp<int64_t>(y, 0, h - 1)), int(std::clamp<int64_t>(y + 1, 0, h - 1)));
                    u += du;
                    v += dv;
                }
            }
        }
        return;
    }
    }
}

}  // namespace flash
