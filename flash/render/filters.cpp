/*
 * Applies one bitmap filter at a time to premultiplied ARGB pixels in place. Blur distances and
 * offsets are scaled into device pixels and capped by the constants below. Blur works on each
 * channel; shadow, glow and bevel build an effect from the source's alpha alone and then combine
 * it with the source through Compose. The colour matrix and convolution work on unpremultiplied
 * colour. FilterMargin tells the caller how much room to leave around the content so that these
 * effects fit.
 */
#include "flash/render/filters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace flash {
namespace {

// Passes beyond this are clamped, so the work for each filter is bounded.
constexpr int kMaxPasses = 15;
constexpr int kMaxReach = 256;        // device pixels a blur may reach
constexpr int kMaxOffset = 512;       // device pixels a shadow or bevel may be moved
constexpr int kMaxKernelCells = 225;  // a convolution of up to 15 x 15

using Plane = std::vector<uint8_t>;

uint8_t Alpha(uint32_t p) { return uint8_t(p >> 24); }
uint8_t Channel(uint32_t p, int shift) { return uint8_t(p >> shift); }
uint32_t Pack(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
// Multiplies two 0 to 255 values and divides by 255 with rounding; Mul255(x, 255) is x.
int Mul255(int a, int b) { return (a * b + 127) / 255; }

// The box blur's radius for a blur of `amount` device pixels: a box of `amount - 1`
// pixels, centred, no box below two pixels.
int BlurRadius(double amount) {
    // NaN and any amount of 1 or less give no blur, because the negated comparison is also true
    // for NaN.
    if (!(amount > 1)) return 0;
    // An amount of 5 gives radius 2, a box of 5 pixels; 3 gives radius 1, and 2.9 gives 0.
    return std::min(kMaxReach, int(std::floor((amount - 1) / 2)));
}

int Passes(int passes) { return std::clamp(passes, 0, kMaxPasses); }

// One box pass along rows (dx = 1) or columns of a plane; outside is zero.
void BoxPass(Plane& plane, int width, int height, int radius, bool rows) {
    // A sliding sum over a zero-padded copy of each line gives each output its box average in
    // constant time, whatever the radius.
    if (radius <= 0) return;
    int length = rows ? width : height, lines = rows ? height : width;
    std::size_t step = rows ? 1 : std::size_t(width), lineStep = rows ? std::size_t(width) : 1;
    int box = 2 * radius + 1;
    // radius zeros sit on each side of the line, so pixels near the edges average in zeros and
    // fade toward transparent.
    std::vector<uint8_t> line(std::size_t(length) + 2 * radius, 0);
    for (int l = 0; l < lines; ++l) {
        uint8_t* at = plane.data() + l * lineStep;
        for (int i = 0; i < length; ++i) line[i + radius] = at[i * step];
        int sum = 0;
        for (int i = 0; i < box - 1; ++i) sum += line[i];
        for (int i = 0; i < length; ++i) {
            sum += line[i + box - 1];
            // Results are written back into the plane while the sum reads only from line, so later
            // outputs still see the original values.
            at[i * step] = uint8_t(sum / box);
            sum -= line[i];
        }
    }
}

void Blur(Plane& plane, int width, int height, int rx, int ry, int passes) {
    // Each pass blurs rows and then columns; repeated passes bring the result closer to a
    // Gaussian.
    for (int p = 0; p < passes; ++p) {
        BoxPass(plane, width, height, rx, true);
        BoxPass(plane, width, height, ry, false);
    }
}

Plane AlphaPlane(const PixelBuffer& px) {
    Plane a(std::size_t(px.width) * px.height);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            a[std::size_t(y) * px.width + x] = Alpha(px.data[y * px.stride + x]);
    return a;
}

// The plane moved by (dx, dy); what comes in from outside is zero.
Plane Shifted(const Plane& plane, int width, int height, int dx, int dy) {
    // With no offset, the plane is returned as a copy; otherwise pixels that move out of bounds
    // are dropped.
    if (dx == 0 && dy == 0) return plane;
    Plane out(plane.size(), 0);
    for (int y = 0; y < height; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= height) continue;
        for (int x = 0; x < width; ++x) {
            int sx = x - dx;
            if (sx >= 0 && sx < width) out[std::size_t(y) * width + x] = plane[std::size_t(sy) * width + sx];
        }
    }
    return out;
}

struct Geometry {
    int rx = 0, ry = 0, passes = 1, dx = 0, dy = 0;
};

Geometry GeometryOf(const swf::Filter& f, double scale) {
    Geometry g;
    g.rx = BlurRadius(f.blurX * scale);
    g.ry = BlurRadius(f.blurY * scale);
    g.passes = Passes(f.passes);
    // A non-finite distance counts as zero, and any other is clamped to plus or minus kMaxOffset
    // after scaling.
    double d = std::isfinite(f.distance)
                   ? std::clamp(f.distance * scale, -double(kMaxOffset), double(kMaxOffset))
                   : 0;
    double angle = std::isfinite(f.angle) ? f.angle : 0;
    // The angle is in radians: distance 4 at angle 0 gives dx 4 and dy 0, and at π/2 it gives dx 0
    // and dy 4.
    g.dx = int(std::lround(std::cos(angle) * d));
    g.dy = int(std::lround(std::sin(angle) * d));
    return g;
}

int Strengthen(int value, double strength) {
    double v = value * (std::isfinite(strength) ? strength : 1);
    // A strength of 2 turns 100 into 200 and 200 into 255; a non-finite strength leaves the value
    // unchanged.
    return int(std::clamp(v, 0.0, 255.0) + 0.5);
}

// 256 premultiplied colours along a gradient filter's stops.
std::array<uint32_t, 256> GradientTable(const swf::Filter& f) {
    std::array<uint32_t, 256> table{};
    std::size_t n = std::min(f.gradientColors.size(), f.gradientRatios.size());
    if (n == 0) return table;
    for (int i = 0; i < 256; ++i) {
        // k becomes the first stop whose ratio is at least i; before the first stop or after the
        // last one, that stop's colour is used unchanged.
        std::size_t k = 0;
        while (k < n && f.gradientRatios[k] < i) ++k;
        swf::Rgba c;
        if (k == 0) {
            c = f.gradientColors[0];
        } else if (k == n) {
            c = f.gradientColors[n - 1];
        } else {
            const swf::Rgba& a = f.gradientColors[k - 1];
            const swf::Rgba& b = f.gradientColors[k];
            int span = f.gradientRatios[k] - f.gradientRatios[k - 1];
            // With stops at 0 and 255, entry 128 is 128/255 of the way from the first colour to
            // the second; two stops at the same ratio use the later colour.
            double t = span > 0 ? double(i - f.gradientRatios[k - 1]) / span : 1;
            auto mix = [t](uint8_t u, uint8_t v) { return uint8_t(std::lround(u + (v - u) * t)); };
            c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
        }
        // Each entry is stored premultiplied, so entries can go straight into Compose.
        table[i] = Pack(c.a, Mul255(c.r, c.a), Mul255(c.g, c.a), Mul255(c.b, c.a));
    }
    return table;
}

// A colour at `alpha` (0..255), premultiplied.
uint32_t Tint(swf::Rgba c, int alpha) {
    // The colour's own alpha is scaled by the requested alpha, and the channels are then
    // premultiplied by the result.
    int a = Mul255(c.a, alpha);
    return Pack(a, Mul255(c.r, a), Mul255(c.g, a), Mul255(c.b, a));
}

uint32_t Scale(uint32_t p, int by) {
    return Pack(Mul255(Alpha(p), by), Mul255(Channel(p, 16), by), Mul255(Channel(p, 8), by),
                Mul255(Channel(p, 0), by));
}

// `top` over `below`, both premultiplied.
uint32_t Over(uint32_t top, uint32_t below) {
    // Standard source-over for premultiplied colours; each sum is capped at 255.
    int keep = 255 - Alpha(top);
    auto ch = [&](int shift) {
        return std::min(255, Channel(top, shift) + Mul255(Channel(below, shift), keep));
    };
    return Pack(ch(24), ch(16), ch(8), ch(0));
}

enum class Place { Inner, Outer, Full };

// Puts the effect's pixels (premultiplied, one per source pixel) with the source as
// the filter's flags say.
void Compose(PixelBuffer& px, const std::vector<uint32_t>& effect, Place place, bool knockout,
             bool compositeSource) {
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            uint32_t& s = px.data[y * px.stride + x];
            uint32_t e = effect[std::size_t(y) * px.width + x];
            int sa = Alpha(s);
            switch (place) {
            case Place::Inner: {
                // Inner: the effect shows only where the source is opaque, in proportion to its
                // alpha.
                uint32_t inside = Scale(e, sa);
                s = knockout || !compositeSource ? inside : Over(inside, s);
                break;
            }
            case Place::Outer: {
                // Outer with knockout keeps only the effect outside the source; otherwise the
                // source is drawn over the effect.
                if (knockout)
                    s = Scale(e, 255 - sa);
                else
                    s = compositeSource ? Over(s, e) : e;
                break;
            }
            case Place::Full:
                // Knocked out, the effect shows inside the source too, without it.
                if (knockout)
                    s = e;
                else
                    s = compositeSource ? Over(e, s) : e;
                break;
            }
        }
    }
}

void BlurFilter(const swf::Filter& f, PixelBuffer& px, double scale) {
    Geometry g = GeometryOf(f, scale);
    if (g.passes == 0 || (g.rx == 0 && g.ry == 0)) return;
    // Each of the four channels is blurred separately as its own plane; because the pixels are
    // premultiplied, colour and alpha blur alike.
    std::size_t n = std::size_t(px.width) * px.height;
    for (int shift = 0; shift < 32; shift += 8) {
        Plane plane(n);
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                plane[std::size_t(y) * px.width + x] = Channel(px.data[y * px.stride + x], shift);
        Blur(plane, px.width, px.height, g.rx, g.ry, g.passes);
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                uint32_t& p = px.data[y * px.stride + x];
                p = (p & ~(0xFFu << shift)) | uint32_t(plane[std::size_t(y) * px.width + x]) << shift;
            }
    }
    // Keep every colour channel within its alpha after rounding.
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            uint32_t& p = px.data[y * px.stride + x];
            int a = Alpha(p);
            // Per-channel rounding can leave a colour above its alpha, which premultiplied pixels
            // do not allow.
            p = Pack(a, std::min<int>(a, Channel(p, 16)), std::min<int>(a, Channel(p, 8)),
                     std::min<int>(a, Channel(p, 0)));
        }
}

// Drop shadow, glow, gradient glow: the source's alpha, moved, blurred and coloured.
void ShadowFilter(const swf::Filter& f, PixelBuffer& px, double scale) {
    Geometry g = GeometryOf(f, scale);
    bool gradient = f.kind == swf::FilterKind::GradientGlow;
    // Glow ignores the distance and angle.
    if (f.kind == swf::FilterKind::Glow) g.dx = g.dy = 0;
    Plane a = Shifted(AlphaPlane(px), px.width, px.height, g.dx, g.dy);
    // For an inner effect the alpha is inverted, so the blur spreads from outside the shape into
    // its edges.
    if (f.inner)
        for (auto& v : a) v = uint8_t(255 - v);
    Blur(a, px.width, px.height, g.rx, g.ry, g.passes);
    std::array<uint32_t, 256> table{};
    if (gradient) table = GradientTable(f);
    std::vector<uint32_t> effect(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The strengthened alpha picks the gradient entry, or the alpha of the plain colour.
        int v = Strengthen(a[i], f.strength);
        effect[i] = gradient ? table[v] : Tint(f.color, v);
    }
    // Only gradient glow can cover the whole area; for it and the other kinds, inner comes first,
    // and otherwise the effect goes outside.
    bool full = gradient && f.onTop;
    Compose(px, effect,
            f.inner ? Place::Inner
            : full  ? Place::Full
                    : Place::Outer,
            f.knockout, f.compositeSource);
}

// Bevel and gradient bevel: the blurred alpha seen from the light and from the dark
// side; where one exceeds the other the edge is lit or shaded.
void BevelFilter(const swf::Filter& f, PixelBuffer& px, double scale) {
    Geometry g = GeometryOf(f, scale);
    bool gradient = f.kind == swf::FilterKind::GradientBevel;
    Plane a = AlphaPlane(px);
    Blur(a, px.width, px.height, g.rx, g.ry, g.passes);
    // Two copies of the blurred alpha, moved in opposite directions along the angle; their
    // difference picks out edges facing toward or away from the offset.
    Plane lit = Shifted(a, px.width, px.height, g.dx, g.dy);
    Plane dark = Shifted(a, px.width, px.height, -g.dx, -g.dy);
    std::array<uint32_t, 256> table{};
    if (gradient) table = GradientTable(f);
    std::vector<uint32_t> effect(a.size());
    double strength = std::isfinite(f.strength) ? f.strength : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Where the copy moved backward is denser, v is positive and the highlight colour is used;
        // where it is sparser, the shadow colour is used.
        double v = std::clamp((int(dark[i]) - int(lit[i])) * strength, -255.0, 255.0);
        if (gradient) {
            // v from -255 to 255 maps onto the table around its middle: 0 gives entry 128, -255
            // gives 1 and 255 gives 255.
            effect[i] = table[std::clamp(int(std::lround(128 + v / 2)), 0, 255)];
        } else if (v > 0) {
            effect[i] = Tint(f.highlight, int(v + 0.5));
        } else {
            effect[i] = Tint(f.color, int(-v + 0.5));
        }
    }
    // For bevels the on-top flag comes before inner, which is the reverse of the order in
    // ShadowFilter.
    Place place = f.onTop ? Place::Full : f.inner ? Place::Inner : Place::Outer;
    Compose(px, effect, place, f.knockout, f.compositeSource);
}

struct Colour {
    double r, g, b, a;  // 0..255, not premultiplied
};

Colour Unpremultiply(uint32_t p) {
    int a = Alpha(p);
    // A transparent pixel has no colour to recover and becomes all zero.
    if (a == 0) return {0, 0, 0, 0};
    return {Channel(p, 16) * 255.0 / a, Channel(p, 8) * 255.0 / a, Channel(p, 0) * 255.0 / a, double(a)};
}

uint32_t Premultiply(Colour c) {
    int a = int(std::lround(std::clamp(c.a, 0.0, 255.0)));
    auto ch = [a](double v) { return Mul255(int(std::lround(std::clamp(v, 0.0, 255.0))), a); };
    return Pack(a, ch(c.r), ch(c.g), ch(c.b));
}

void ColorMatrixFilter(const swf::Filter& f, PixelBuffer& px) {
    // The matrix is 4 rows of 5, one row each for red, green, blue and alpha; the fifth entry of a
    // row is an offset added in 0 to 255 units.
    if (f.matrix.size() < 20) return;
    const auto& m = f.matrix;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            uint32_t& p = px.data[y * px.stride + x];
            Colour c = Unpremultiply(p);
            auto row = [&](int r) {
                return m[r] * c.r + m[r + 1] * c.g + m[r + 2] * c.b + m[r + 3] * c.a + m[r + 4];
            };
            Colour out{row(0), row(5), row(10), row(15)};
            // A non-finite result makes the pixel fully transparent instead of feeding NaN into
            // the rounding.
            if (!std::isfinite(out.r) || !std::isfinite(out.g) || !std::isfinite(out.b) ||
                !std::isfinite(out.a))
                out = {0, 0, 0, 0};
            p = Premultiply(out);
        }
}

void ConvolutionFilter(const swf::Filter& f, PixelBuffer& px) {
    int mx = f.matrixX, my = f.matrixY;
    // The kernel must have 1 to 225 cells and enough matrix values to fill them; otherwise the
    // filter does nothing.
    if (mx <= 0 || my <= 0 || mx * my > kMaxKernelCells || f.matrix.size() < std::size_t(mx * my)) return;
    // A zero or non-finite divisor counts as 1.
    double divisor = f.divisor != 0 && std::isfinite(f.divisor) ? f.divisor : 1;
    // Reading from an unpremultiplied copy keeps newly written pixels from feeding into their
    // neighbours' sums.
    std::vector<Colour> source(std::size_t(px.width) * px.height);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            source[std::size_t(y) * px.width + x] = Unpremultiply(px.data[y * px.stride + x]);
    Colour outside{double(f.defaultColor.r), double(f.defaultColor.g), double(f.defaultColor.b),
                   double(f.defaultColor.a)};
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            Colour sum{0, 0, 0, 0};
            for (int j = 0; j < my; ++j)
                for (int i = 0; i < mx; ++i) {
                    // The kernel is centred at mx / 2 and my / 2; for a 3 by 3 kernel, offsets run
                    // from -1 to 1.
                    int sx = x + i - mx / 2, sy = y + j - my / 2;
                    Colour c;
                    // Samples off the edge use the nearest edge pixel when clamp is set, and the
                    // default colour otherwise.
                    if (sx >= 0 && sy >= 0 && sx < px.width && sy < px.height)
                        c = source[std::size_t(sy) * px.width + sx];
                    else if (f.clamp)
                        c = source[std::size_t(std::clamp(sy, 0, px.height - 1)) * px.width +
                                   std::clamp(sx, 0, px.width - 1)];
                    else
                        c = outside;
                    double k = f.matrix[std::size_t(j) * mx + i];
                    sum.r += k * c.r;
                    sum.g += k * c.g;
                    sum.b += k * c.b;
                    sum.a += k * c.a;
                }
            const Colour& self = source[std::size_t(y) * px.width + x];
            Colour out{sum.r / divisor + f.bias, sum.g / divisor + f.bias, sum.b / divisor + f.bias,
                       f.preserveAlpha ? self.a : sum.a / divisor + f.bias};
            if (!std::isfinite(out.r) || !std::isfinite(out.g) || !std::isfinite(out.b) ||
                !std::isfinite(out.a))
                out = {0, 0, 0, 0};
            px.data[y * px.stride + x] = Premultiply(out);
        }
}

}  // namespace

int FilterMargin(const std::vector<swf::Filter>& filters, double scale) {
    int margin = 0;
    for (const auto& f : filters) {
        Geometry g = GeometryOf(f, scale);
        // A blur's reach grows with each pass, and the offset adds to it: radius 4, 2 passes and
        // dx 3 give 4 × 2 + 3 = 11 pixels.
        int reach = std::max(g.rx, g.ry) * std::max(1, g.passes) + std::max(std::abs(g.dx), std::abs(g.dy));
        // A convolution reaches at most its larger kernel side, capped at 15.
        if (f.kind == swf::FilterKind::Convolution) reach = std::min(15, std::max<int>(f.matrixX, f.matrixY));
        // Reaches add up across the filter list, and the total is capped at kMaxReach +
        // kMaxOffset.
        margin = std::min(kMaxReach + kMaxOffset, margin + reach);
    }
    return margin;
}

void ApplyFilter(const swf::Filter& filter, PixelBuffer& pixels, double scale) {
    // Empty buffers and a non-finite scale leave the pixels untouched.
    if (pixels.width <= 0 || pixels.height <= 0 || !std::isfinite(scale)) return;
    switch (filter.kind) {
    case swf::FilterKind::Blur: BlurFilter(filter, pixels, scale); break;
    case swf::FilterKind::DropShadow:
    case swf::FilterKind::Glow:
    case swf::FilterKind::GradientGlow: ShadowFilter(filter, pixels, scale); break;
    case swf::FilterKind::Bevel:
    case swf::FilterKind::GradientBevel: BevelFilter(filter, pixels, scale); break;
    case swf::FilterKind::ColorMatrix: ColorMatrixFilter(filter, pixels); break;
    case swf::FilterKind::Convolution: ConvolutionFilter(filter, pixels); break;
    }
}

}  // namespace flash
