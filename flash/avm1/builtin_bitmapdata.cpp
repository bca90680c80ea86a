// flash.display.BitmapData: pixels a script makes and changes, kept premultiplied as
// the player keeps them (so that reading back rounds as it does), and
// MovieClip.attachBitmap, which shows them. Sizes beyond the player's limits are
// refused before anything is allocated.
#include <algorithm>
#include <cmath>
#include <memory>

#include "flash/avm1/bitmap_pixels.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {
namespace {

// The largest bitmaps: 2880 pixels a side up to version 9; from version 10, 8191 a
// side and 16777215 pixels in all.
bool SizeAllowed(int version, double width, double height) {
    if (!(width >= 1 && height >= 1)) return false;
    if (version < 10) return width <= 2880 && height <= 2880;
    return width <= 8191 && height <= 8191 && width * height <= 16777215;
}

// --- pixel arithmetic -------------------------------------------------------------

uint32_t Premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

uint32_t Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // c * 255 / a rounded, halves down.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 510 + a - 1) / (2 * a)); };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
           channel(p & 0xFF);
}

// What a pixel of the given colour (0xAARRGGBB) stores in this bitmap.
uint32_t Stored(const BitmapPixels& b, uint32_t argb) {
    return Premultiply(b.transparent ? argb : (argb | 0xFF000000u));
}

// Source over destination, both premultiplied.
uint32_t Over(uint32_t src, uint32_t dst) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, s + (d * (255 - sa) + 127) / 255) << shift;
    }
    return out;
}

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Box Clip(Box r, int width, int height) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

int Int(Machine& m, const Value& v) { return ToIntClamped(m.ToInteger(v)); }
double Num(Machine& m, const Value& o, const char* name) { return m.ToNumber(m.GetMember(o, name)); }

// One coordinate of a flash.geom.Point-like object as whole pixels; 0 for what is no
// object or no number.
int PointOffset(Machine& m, const Value& point, const char* name) {
    if (!point.IsObject()) return 0;
    double v = Num(m, point, name);
    return std::isnan(v) ? 0 : int(std::clamp(v, -1e9, 1e9));
}

// A flash.geom.Rectangle-like object (x, y, width, height) as whole pixels.
Box BoxOf(Machine& m, const Value& r) {
    double x = Num(m, r, "x"), y = Num(m, r, "y"), w = Num(m, r, "width"), h = Num(m, r, "height");
    auto pin = [](double v) { return std::isnan(v) ? 0 : int(std::clamp(std::floor(v), -1e9, 1e9)); };
    return {pin(x), pin(y), pin(x) + pin(w), pin(y) + pin(h)};
}

// --- the object ---------------------------------------------------------------------

std::shared_ptr<BitmapPixels> Pixels(NativeCall& c) {
    if (!c.self || c.self->kind != ObjectKind::BitmapData) return nullptr;
    return c.self->bitmap;
}

// What the methods of a disposed (or foreign) object answer.
Value Gone() { return Value(-1); }

Value Construct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    Machine& m = c.m;
    double width = m.ToInteger(c.Arg(0)), height = m.ToInteger(c.Arg(1));
    bool transparent = c.args.size() > 2 ? m.ToBoolean(c.args[2]) : true;
    uint32_t fill = c.args.size() > 3 ? ToUint32(m.ToNumber(c.args[3])) : 0xFFFFFFFFu;
    // The class is there for version 8 movies on; earlier ones make nothing.
    if (m.version < 8 || !SizeAllowed(m.version, width, height)) {
        c.refused = true;
        return {};
    }
    auto pixels = std::make_shared<BitmapPixels>();
    pixels->width = int(width);
    pixels->height = int(height);
    pixels->transparent = transparent;
    pixels->argb.assign(size_t(width) * size_t(height), Stored(*pixels, fill));
    c.self->kind = ObjectKind::BitmapData;
    c.self->bitmap = std::move(pixels);
    return Value(c.self);
}

// A new BitmapData object holding `pixels`, with this one's prototype.
Value NewLike(NativeCall& c, std::shared_ptr<BitmapPixels> pixels) {
    Object* o = c.m.New(ObjectKind::BitmapData, c.self->proto);
    o->bitmap = std::move(pixels);
    return Value(o);
}

Value GetWidth(NativeCall& c) {
    auto b = Pixels(c);
    return b ? Value(b->width) : Gone();
}
Value GetHeight(NativeCall& c) {
    auto b = Pixels(c);
    return b ? Value(b->height) : Gone();
}
Value GetTransparent(NativeCall& c) {
    auto b = Pixels(c);
    return b ? Value::Bool(b->transparent) : Gone();
}
// A rectangle made by whatever flash.geom.Rectangle is now (a script may have replaced
// it); -1 when that is no function.
Value NewRectangle(Machine& m, std::vector<Value> values) {
    Value flash = m.GetMember(Value(m.global), "flash");
    Value geom = flash.IsObject() ? m.GetMember(flash, "geom") : Value();
    Object* ctor = geom.IsObject() ? m.GetMember(geom, "Rectangle").AsObject() : nullptr;
    if (!ctor || !ctor->IsFunction()) return Value(-1);
    return m.Construct(ctor, std::move(values));
}

Value GetRectangle(NativeCall& c) {
    auto b = Pixels(c);
    if (!b) return Gone();
    return NewRectangle(c.m, {Value(0), Value(0), Value(b->width), Value(b->height)});
}

Value GetPixel32(NativeCall& c) {
    auto b = Pixels(c);
    if (!b || c.args.size() < 2) return Gone();
    int x = Int(c.m, c.Arg(0)), y = Int(c.m, c.Arg(1));
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return Value(0);
    return Value(double(int32_t(Unpremultiply(b->At(x, y)))));
}

Value GetPixel(NativeCall& c) {
    auto b = Pixels(c);
    if (!b || c.args.size() < 2) return Gone();
    int x = Int(c.m, c.Arg(0)), y = Int(c.m, c.Arg(1));
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return Value(0);
    return Value(double(Unpremultiply(b->At(x, y)) & 0xFFFFFF));
}

Value SetPixel32(NativeCall& c) {
    if (c.args.size() < 3) return Pixels(c) ? Value() : Gone();
    int x = Int(c.m, c.Arg(0)), y = Int(c.m, c.Arg(1));
    uint32_t colour = ToUint32(c.m.ToNumber(c.Arg(2)));
    auto b = Pixels(c);
    if (!b) return Gone();
    if (x >= 0 && y >= 0 && x < b->width && y < b->height) b->At(x, y) = Stored(*b, colour);
    return {};
}

// setPixel keeps the pixel's alpha.
Value SetPixel(NativeCall& c) {
    if (c.args.size() < 3) return Pixels(c) ? Value() : Gone();
    int x = Int(c.m, c.Arg(0)), y = Int(c.m, c.Arg(1));
    uint32_t rgb = ToUint32(c.m.ToNumber(c.Arg(2))) & 0xFFFFFF;
    auto b = Pixels(c);
    if (!b) return Gone();
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return {};
    uint32_t alpha = b->At(x, y) & 0xFF000000u;
    b->At(x, y) = Stored(*b, alpha | rgb);
    return {};
}

Value FillRect(NativeCall& c) {
    auto b = Pixels(c);
    if (!b || !c.Arg(0).IsObject() || c.args.size() < 2) return {};
    Box r = Clip(BoxOf(c.m, c.args[0]), b->width, b->height);
    uint32_t colour = ToUint32(c.m.ToNumber(c.args[1]));
    b = Pixels(c);  // the conversions may have disposed it
    if (!b || r.Empty()) return {};
    r = Clip(r, b->width, b->height);
    uint32_t stored = Stored(*b, colour);
    for (int y = r.y0; y < r.y1; ++y) std::fill_n(&b->At(r.x0, y), r.x1 - r.x0, stored);
    return {};
}

// copyPixels(source, sourceRect, destPoint, alphaBitmap, alphaPoint, mergeAlpha).
Value CopyPixels(NativeCall& c) {
    Machine& m = c.m;
    auto dst = Pixels(c);
    if (!dst) return Gone();
    auto src = BitmapOf(m, c.Arg(0));
    if (!src || !c.Arg(1).IsObject() || !c.Arg(2).IsObject()) return {};
    Box from = BoxOf(m, c.args[1]);
    int dx = PointOffset(m, c.args[2], "x");
    int dy = PointOffset(m, c.args[2], "y");
    bool merge = c.args.size() > 5 && m.ToBoolean(c.args[5]);
    dst = Pixels(c);
    if (!dst) return Gone();
    // Only what lies inside both bitmaps is copied; a copy of itself reads a snapshot.
    const BitmapPixels* source = src.get();
    BitmapPixels copy;
    if (src == dst) {
        copy = *src;
        source = &copy;
    }
    Box s = Clip(from, source->width, source->height);
    for (int y = s.y0; y < s.y1; ++y) {
        int ty = y - from.y0 + dy;
        if (ty < 0 || ty >= dst->height) continue;
        for (int x = s.x0; x < s.x1; ++x) {
            int tx = x - from.x0 + dx;
            if (tx < 0 || tx >= dst->width) continue;
            uint32_t p = source->At(x, y);
            uint32_t& d = dst->At(tx, ty);
            if (merge) p = Over(p, d);
            if (!dst->transparent) p = Premultiply(Unpremultiply(p) | 0xFF000000u);
            d = p;
        }
    }
    return {};
}

Value Clone(NativeCall& c) {
    auto b = Pixels(c);
    if (!b) return Gone();
    return NewLike(c, std::make_shared<BitmapPixels>(*b));
}

Value Dispose(NativeCall& c) {
    if (!Pixels(c)) return Gone();
    c.self->bitmap.reset();
    return {};
}

// floodFill(x, y, colour): the area of the start pixel's exact value, four-connected.
Value FloodFill(NativeCall& c) {
    if (c.args.size() < 3) return Pixels(c) ? Value() : Gone();
    int x0 = Int(c.m, c.Arg(0)), y0 = Int(c.m, c.Arg(1));
    uint32_t colour = ToUint32(c.m.ToNumber(c.Arg(2)));
    auto b = Pixels(c);
    if (!b) return Gone();
    if (x0 < 0 || y0 < 0 || x0 >= b->width || y0 >= b->height) return {};
    uint32_t from = b->At(x0, y0), to = Stored(*b, colour);
    if (from == to) return {};
    std::vector<std::pair<int, int>> work{{x0, y0}};
    while (!work.empty()) {
        auto [x, y] = work.back();
        work.pop_back();
        if (x < 0 || y < 0 || x >= b->width || y >= b->height || b->At(x, y) != from) continue;
        b->At(x, y) = to;
        work.push_back({x + 1, y});
        work.push_back({x - 1, y});
        work.push_back({x, y + 1});
        work.push_back({x, y - 1});
    }
    return {};
}

// noise(seed, low = 0, high = 255, channels = 7, grayScale = false): the same seed
// gives the same pixels.
Value Noise(NativeCall& c) {
    Machine& m = c.m;
    if (c.args.empty()) return Pixels(c) ? Value() : Gone();
    int32_t seed = ToInt32(m.ToNumber(c.Arg(0)));
    int low = c.args.size() > 1 ? std::clamp(Int(m, c.args[1]), 0, 255) : 0;
    int high = c.args.size() > 2 ? std::clamp(Int(m, c.args[2]), 0, 255) : 255;
    int channels = c.args.size() > 3 ? Int(m, c.args[3]) : 7;
    bool gray = c.args.size() > 4 && m.ToBoolean(c.args[4]);
    auto b = Pixels(c);
    if (!b) return Gone();
    if (high < low) std::swap(low, high);
    // A multiplicative congruential generator (modulus 2^31 - 1) from the seed.
    uint64_t state = uint64_t(seed == 0 ? 1 : std::abs(int64_t(seed))) % 2147483647u;
    if (state == 0) state = 1;
    auto next = [&state, low, high] {
        state = state * 16807 % 2147483647u;
        return uint32_t(low + int(state % uint64_t(high - low + 1)));
    };
    for (uint32_t& p : b->argb) {
        uint32_t a = 255, r = 0, g = 0, bl = 0;
        if (gray) {
            r = g = bl = next();
        } else {
            if (channels & 1) r = next();
            if (channels & 2) g = next();
            if (channels & 4) bl = next();
        }
        if (channels & 8) a = next();
        p = Stored(*b, (a << 24) | (r << 16) | (g << 8) | bl);
    }
    return {};
}

// threshold(source, sourceRect, destPoint, operation, threshold, colour, mask,
// copySource): how many pixels passed the test and took the colour.
Value Threshold(NativeCall& c) {
    Machine& m = c.m;
    auto dst = Pixels(c);
    if (!dst) return Gone();
    auto src = BitmapOf(m, c.Arg(0));
    if (!src || !c.Arg(1).IsObject()) return Value(0);
    Box from = BoxOf(m, c.args[1]);
    // What is no point puts the result at the origin.
    int dx = PointOffset(m, c.Arg(2), "x"), dy = PointOffset(m, c.Arg(2), "y");
    std::string op = m.ToString(c.Arg(3));
    uint32_t threshold = ToUint32(m.ToNumber(c.Arg(4)));
    uint32_t colour = ToUint32(m.ToNumber(c.Arg(5)));
    uint32_t mask = c.args.size() > 6 ? ToUint32(m.ToNumber(c.args[6])) : 0xFFFFFFFFu;
    bool copySource = c.args.size() > 7 && m.ToBoolean(c.args[7]);
    dst = Pixels(c);
    if (!dst) return Gone();
    auto test = [&](uint32_t v) {
        uint32_t a = v & mask, t = threshold & mask;
        if (op == "<") return a < t;
        if (op == "<=") return a <= t;
        if (op == ">") return a > t;
        if (op == ">=") return a >= t;
        if (op == "==") return a == t;
        if (op == "!=") return a != t;
        return false;
    };
    BitmapPixels copy;
    const BitmapPixels* source = src.get();
    if (src == dst) {
        copy = *src;
        source = &copy;
    }
    double count = 0;
    Box s = Clip(from, source->width, source->height);
    for (int y = s.y0; y < s.y1; ++y) {
        int ty = y - from.y0 + dy;
        if (ty < 0 || ty >= dst->height) continue;
        for (int x = s.x0; x < s.x1; ++x) {
            int tx = x - from.x0 + dx;
            if (tx < 0 || tx >= dst->width) continue;
            uint32_t p = source->At(x, y);
            if (test(Unpremultiply(p))) {
                dst->At(tx, ty) = Stored(*dst, colour);
                ++count;
            } else if (copySource) {
                dst->At(tx, ty) = Stored(*dst, Unpremultiply(p));
            }
        }
    }
    return Value(count);
}

// scroll(x, y): the pixels move; where nothing moves in, the old pixels stay.
Value Scroll(NativeCall& c) {
    int dx = Int(c.m, c.Arg(0)), dy = Int(c.m, c.Arg(1));
    auto b = Pixels(c);
    if (!b) return Gone();
    if (dx == 0 && dy == 0) return {};
    std::vector<uint32_t> old = b->argb;
    for (int y = 0; y < b->height; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= b->height) continue;
        for (int x = 0; x < b->width; ++x) {
            int sx = x - dx;
            if (sx >= 0 && sx < b->width) b->At(x, y) = old[size_t(sy) * size_t(b->width) + size_t(sx)];
        }
    }
    return {};
}

// colorTransform(rect, colorTransform): a flash.geom.ColorTransform on the pixels.
Value ColorTransformMethod(NativeCall& c) {
    auto b = Pixels(c);
    if (!b) return Gone();
    Object* t = c.Arg(1).AsObject();
    if (!c.Arg(0).IsObject() || !t || t->kind != ObjectKind::ColorTransform || t->elements.size() != 8)
        return {};
    Box r = BoxOf(c.m, c.args[0]);
    double k[8];
    for (int i = 0; i < 8; ++i) k[i] = t->elements[size_t(i)].AsNumber();
    b = Pixels(c);
    if (!b) return Gone();
    r = Clip(r, b->width, b->height);
    auto channel = [](uint32_t v, double mult, double add) {
        double x = std::floor(v * mult + add);
        return uint32_t(std::isnan(x) ? 0 : std::clamp(x, 0.0, 255.0));
    };
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            uint32_t p = Unpremultiply(b->At(x, y));
            uint32_t out = (channel(p >> 24, k[3], k[7]) << 24) |
                           (channel((p >> 16) & 0xFF, k[0], k[4]) << 16) |
                           (channel((p >> 8) & 0xFF, k[1], k[5]) << 8) | channel(p & 0xFF, k[2], k[6]);
            b->At(x, y) = Stored(*b, out);
        }
    }
    return {};
}

// draw(source, matrix, colorTransform, blendMode, clipRect, smoothing): a clip is
// rendered into the pixels; a BitmapData (itself included: it reads a snapshot) is
// copied through the matrix.
Value Draw(NativeCall& c) {
    Machine& m = c.m;
    if (!Pixels(c)) return Gone();
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    if (Value mv = c.Arg(1); mv.IsObject()) {
        const char* names[6] = {"a", "b", "c", "d", "tx", "ty"};
        for (int i = 0; i < 6; ++i) matrix[i] = Num(m, mv, names[i]);
    }
    double cx[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    if (Object* t = c.Arg(2).AsObject();
        t && t->kind == ObjectKind::ColorTransform && t->elements.size() == 8) {
        for (int i = 0; i < 8; ++i) cx[i] = t->elements[size_t(i)].AsNumber();
    }
    bool smoothing = c.args.size() > 5 && m.ToBoolean(c.args[5]);
    auto target = Pixels(c);
    if (!target) return Gone();
    if (auto source = BitmapOf(m, c.Arg(0))) {
        BitmapPixels src = *source;  // a snapshot: drawing into itself reads what was there
        double det = matrix[0] * matrix[3] - matrix[1] * matrix[2];
        if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return {};
        double ia = matrix[3] / det, ib = -matrix[1] / det, ic = -matrix[2] / det, id = matrix[0] / det;
        for (int y = 0; y < target->height; ++y) {
            for (int x = 0; x < target->width; ++x) {
                double px = x + 0.5 - matrix[4], py = y + 0.5 - matrix[5];
                double sx = ia * px + ic * py, sy = ib * px + id * py;
                if (!(sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)) continue;
                uint32_t p = src.At(int(sx), int(sy));
                uint32_t u = Unpremultiply(p);
                auto ch = [](uint32_t v, double mult, double add) {
                    double r = std::floor(v * mult + add);
                    return uint32_t(std::isnan(r) ? 0 : std::clamp(r, 0.0, 255.0));
                };
                u = (ch(u >> 24, cx[3], cx[7]) << 24) | (ch((u >> 16) & 0xFF, cx[0], cx[4]) << 16) |
                    (ch((u >> 8) & 0xFF, cx[1], cx[5]) << 8) | ch(u & 0xFF, cx[2], cx[6]);
                uint32_t& d = target->At(x, y);
                d = Over(Premultiply(u), d);
                if (!target->transparent) d = Premultiply(Unpremultiply(d) | 0xFF000000u);
            }
        }
        return {};
    }
    if (DisplayHandle* clip = m.ClipOf(c.Arg(0))) m.host.DrawClip(*clip, *target, matrix, cx, smoothing);
    return {};
}

// getColorBoundsRect(mask, colour, findColour = true): the smallest rectangle holding
// every pixel whose masked value is (or, with findColour false, is not) the colour.
Value GetColorBoundsRect(NativeCall& c) {
    if (!Pixels(c) || c.args.size() < 2) return Gone();
    uint32_t mask = ToUint32(c.m.ToNumber(c.args[0]));
    uint32_t colour = ToUint32(c.m.ToNumber(c.args[1]));
    bool find = c.args.size() > 2 ? c.m.ToBoolean(c.args[2]) : true;
    auto b = Pixels(c);
    if (!b) return Gone();
    int x0 = b->width, y0 = b->height, x1 = -1, y1 = -1;
    for (int y = 0; y < b->height; ++y) {
        for (int x = 0; x < b->width; ++x) {
            bool same = (Unpremultiply(b->At(x, y)) & mask) == (colour & mask);
            if (same != find) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    std::vector<Value> r = {Value(0), Value(0), Value(0), Value(0)};
    if (x1 >= 0) r = {Value(x0), Value(y0), Value(x1 - x0 + 1), Value(y1 - y0 + 1)};
    return NewRectangle(c.m, r);
}

// The pixels of source inside `from` whose place at `to` lies inside the destination,
// as (source x, source y, destination x, destination y).
template <typename Visit>
void ForEachCopied(const BitmapPixels& source, const BitmapPixels& dest, Box from, int dx, int dy,
                   Visit visit) {
    Box s = Clip(from, source.width, source.height);
    for (int y = s.y0; y < s.y1; ++y) {
        int ty = y - from.y0 + dy;
        if (ty < 0 || ty >= dest.height) continue;
        for (int x = s.x0; x < s.x1; ++x) {
            int tx = x - from.x0 + dx;
            if (tx >= 0 && tx < dest.width) visit(x, y, tx, ty);
        }
    }
}

// The arguments source, sourceRect and destPoint shared by copyChannel, merge and
// paletteMap; false when one is missing.
struct CopyArgs {
    std::shared_ptr<BitmapPixels> source;
    BitmapPixels snapshot;  // when the source is the destination
    Box from{};
    int dx = 0, dy = 0;
    const BitmapPixels& Source() const { return source ? *source : snapshot; }
};

bool ReadCopyArgs(NativeCall& c, const std::shared_ptr<BitmapPixels>& dest, CopyArgs& out) {
    Machine& m = c.m;
    auto src = BitmapOf(m, c.Arg(0));
    if (!src || !c.Arg(1).IsObject() || !c.Arg(2).IsObject()) return false;
    out.from = BoxOf(m, c.args[1]);
    out.dx = PointOffset(m, c.args[2], "x");
    out.dy = PointOffset(m, c.args[2], "y");
    if (src == dest) {
        out.snapshot = *src;
    } else {
        out.source = src;
    }
    return true;
}

int ChannelShift(int channel) {
    switch (channel) {
    case 1: return 16;  // red
    case 2: return 8;   // green
    case 4: return 0;   // blue
    case 8: return 24;  // alpha
    default: return -1;
    }
}

// copyChannel(source, sourceRect, destPoint, sourceChannel, destChannel).
Value CopyChannel(NativeCall& c) {
    auto dest = Pixels(c);
    if (!dest) return Gone();
    CopyArgs args;
    if (!ReadCopyArgs(c, dest, args)) return {};
    int from = ChannelShift(Int(c.m, c.Arg(3))), to = ChannelShift(Int(c.m, c.Arg(4)));
    dest = Pixels(c);
    if (!dest || from < 0 || to < 0) return {};
    const BitmapPixels& source = args.Source();
    ForEachCopied(source, *dest, args.from, args.dx, args.dy, [&](int x, int y, int tx, int ty) {
        uint32_t v = (Unpremultiply(source.At(x, y)) >> from) & 0xFF;
        uint32_t d = Unpremultiply(dest->At(tx, ty));
        d = (d & ~(0xFFu << to)) | (v << to);
        dest->At(tx, ty) = Stored(*dest, d);
    });
    return {};
}

// merge(source, sourceRect, destPoint, redMultiplier, greenMultiplier,
// blueMultiplier, alphaMultiplier): each channel (source * k + dest * (256 - k)) / 256.
Value Merge(NativeCall& c) {
    auto dest = Pixels(c);
    if (!dest) return Gone();
    CopyArgs args;
    if (!ReadCopyArgs(c, dest, args)) return {};
    uint32_t k[4];  // alpha, red, green, blue
    for (int i = 0; i < 4; ++i)
        k[i] = uint32_t(std::clamp(Int(c.m, c.Arg(size_t(i == 0 ? 6 : 2 + i))), 0, 256));
    dest = Pixels(c);
    if (!dest) return Gone();
    const BitmapPixels& source = args.Source();
    ForEachCopied(source, *dest, args.from, args.dx, args.dy, [&](int x, int y, int tx, int ty) {
        uint32_t s = Unpremultiply(source.At(x, y)), d = Unpremultiply(dest->At(tx, ty)), out = 0;
        for (int i = 0; i < 4; ++i) {
            int shift = 24 - 8 * i;
            uint32_t sv = (s >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
            out |= ((sv * k[i] + dv * (256 - k[i])) / 256) << shift;
        }
        dest->At(tx, ty) = Stored(*dest, out);
    });
    return {};
}

// paletteMap(source, sourceRect, destPoint, redArray, greenArray, blueArray,
// alphaArray): each channel's value picks a colour from its array; the picks add up.
// A channel without an array keeps its value.
Value PaletteMap(NativeCall& c) {
    Machine& m = c.m;
    auto dest = Pixels(c);
    if (!dest) return Gone();
    CopyArgs args;
    if (!ReadCopyArgs(c, dest, args)) return {};
    std::vector<uint32_t> tables[4];  // red, green, blue, alpha
    const int shifts[4] = {16, 8, 0, 24};
    for (int i = 0; i < 4; ++i) {
        Value array = c.Arg(size_t(3 + i));
        tables[i].resize(256);
        for (uint32_t v = 0; v < 256; ++v) tables[i][v] = v << shifts[i];
        if (!array.IsObject()) continue;
        for (uint32_t v = 0; v < 256; ++v) {
            Value entry = m.GetMember(array, std::to_string(v));
            if (!entry.IsUndefined()) tables[i][v] = ToUint32(m.ToNumber(entry));
        }
    }
    dest = Pixels(c);
    if (!dest) return Gone();
    const BitmapPixels& source = args.Source();
    ForEachCopied(source, *dest, args.from, args.dx, args.dy, [&](int x, int y, int tx, int ty) {
        uint32_t s = Unpremultiply(source.At(x, y)), out = 0;
        for (int i = 0; i < 4; ++i) out += tables[i][(s >> shifts[i]) & 0xFF];
        dest->At(tx, ty) = Stored(*dest, out);
    });
    return {};
}

// compare(other): 0 when the pixels are the same; -1 for a disposed this, -2 for a
// parameter that is not a usable bitmap, -3 and -4 for different widths and heights;
// otherwise a bitmap of the differences (colour differences opaque, else the alpha
// difference over white).
Value Compare(NativeCall& c) {
    auto a = Pixels(c);
    if (!a) return Value(-1);
    auto b = BitmapOf(c.m, c.Arg(0));
    if (!b) return Value(-2);
    if (a->width != b->width) return Value(-3);
    if (a->height != b->height) return Value(-4);
    auto diff = std::make_shared<BitmapPixels>();
    diff->width = a->width;
    diff->height = a->height;
    diff->argb.assign(a->argb.size(), 0);
    bool same = true;
    for (size_t i = 0; i < a->argb.size(); ++i) {
        uint32_t p = Unpremultiply(a->argb[i]), q = Unpremultiply(b->argb[i]);
        if (p == q) continue;
        same = false;
        uint32_t out;
        if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
            out = 0xFF000000u;
            for (int shift : {16, 8, 0})
                out |= ((((p >> shift) & 0xFF) - ((q >> shift) & 0xFF)) & 0xFF) << shift;
        } else {
            out = ((((p >> 24) - (q >> 24)) & 0xFF) << 24) | 0xFFFFFF;
        }
        diff->argb[i] = Premultiply(out);
    }
    if (same) return Value(0);
    return NewLike(c, std::move(diff));
}

// BitmapData.loadBitmap(linkageName): the exported bitmap's pixels, or undefined.
Value LoadBitmap(NativeCall& c) {
    if (c.m.version < 8) return {};
    std::string name = c.m.ToString(c.Arg(0));
    auto pixels = std::make_shared<BitmapPixels>();
    if (!c.m.host.ExportedBitmap(name, *pixels) || !SizeAllowed(c.m.version, pixels->width, pixels->height))
        return {};
    Value proto = c.m.Get(c.self, "prototype");
    Object* o = c.m.New(ObjectKind::BitmapData, proto.AsObject() ? proto.AsObject() : c.m.objectProto);
    o->bitmap = std::move(pixels);
    return Value(o);
}

// MovieClip.attachBitmap(bitmap, depth, pixelSnapping, smoothing).
Value AttachBitmap(NativeCall& c) {
    auto pixels = BitmapOf(c.m, c.Arg(0));
    int depth = ToInt32(c.m.ToNumber(c.Arg(1)));
    bool smoothing = c.args.size() > 3 && c.m.ToBoolean(c.args[3]);
    DisplayHandle* clip = c.m.version >= 8 ? c.m.ClipOf(c.self) : nullptr;
    if (clip && pixels) clip->AttachBitmap(pixels, depth, smoothing);
    return {};
}

void Accessor(Machine& m, Object* o, const char* name, NativeFunction get) {
    Property& p = o->Define(name, Value(), kDontEnum, m.caseSensitive);
    p.getter = m.NewNative(get);
}

struct Method {
    const char* name;
    NativeFunction fn;
};

}  // namespace

std::shared_ptr<BitmapPixels> BitmapOf(Machine& m, const Value& v) {
    Object* o = v.AsObject();
    if (!o || o->kind != ObjectKind::BitmapData) return nullptr;
    return o->bitmap;
}

void InstallBitmapData(Machine& m) {
    Object* display = FlashPackage(m, "display");
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    static const Method methods[] = {
        {"getPixel", GetPixel},
        {"getPixel32", GetPixel32},
        {"setPixel", SetPixel},
        {"setPixel32", SetPixel32},
        {"fillRect", FillRect},
        {"copyPixels", CopyPixels},
        {"clone", Clone},
        {"dispose", Dispose},
        {"floodFill", FloodFill},
        {"noise", Noise},
        {"threshold", Threshold},
        {"scroll", Scroll},
        {"colorTransform", ColorTransformMethod},
        {"draw", Draw},
        {"getColorBoundsRect", GetColorBoundsRect},
        {"copyChannel", CopyChannel},
        {"merge", Merge},
        {"paletteMap", PaletteMap},
        {"compare", Compare},
    };
    for (const Method& method : methods) m.DefineMethod(proto, method.name, method.fn);
    Accessor(m, proto, "width", GetWidth);
    Accessor(m, proto, "height", GetHeight);
    Accessor(m, proto, "transparent", GetTransparent);
    Accessor(m, proto, "rectangle", GetRectangle);
    m.DefineMethod(ctor, "loadBitmap", LoadBitmap);
    m.DefineBuiltin(display, "BitmapData", Value(ctor));
    m.DefineMethod(m.movieClipProto, "attachBitmap", AttachBitmap);
}

}  // namespace flash::avm1
