// The drawing API of MovieClip.prototype: moveTo, lineTo, curveTo, beginFill,
// beginGradientFill, beginBitmapFill, lineStyle, lineGradientStyle, endFill and clear.
// Arguments are converted (which may run scripts) before the clip is looked up.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {
namespace {

// Gradients hold at most this many colours, as a shape's gradients do.
constexpr size_t kMaxGradientStops = 15;
// The gradient square is 1638.4 pixels wide (32768 twentieths of a pixel).
constexpr double kGradientSize = 1638.4;

// The drawing API is there from version 6 on; beginBitmapFill and lineGradientStyle
// from version 8.
DisplayHandle* Clip(NativeCall& c, int since = 6) {
    return c.m.version >= since ? c.m.ClipOf(c.self) : nullptr;
}

double Num(Machine& m, const Value& o, const char* name) { return m.ToNumber(m.GetMember(o, name)); }

uint32_t Rgb(Machine& m, const Value& v) { return uint32_t(ToInt32(m.ToNumber(v))) & 0xFFFFFF; }

// An alpha in percent, 0..100 when given; undefined is opaque.
double Alpha(Machine& m, const Value& v) {
    if (v.IsUndefined()) return 1;
    double a = m.ToNumber(v);
    if (std::isnan(a)) return 0;
    return std::clamp(a, 0.0, 100.0) / 100;
}

// {matrixType: "box", x, y, w, h, r}, {a, b, c, d, tx, ty}, or the rows of a 3 × 3
// matrix {a, b, d, e, g, h} that maps a gradient's unit square, into the fill's matrix.
void ReadMatrix(Machine& m, const Value& matrix, DrawingFill& fill, bool gradient) {
    if (!matrix.IsObject()) return;
    if (m.ToString(m.GetMember(matrix, "matrixType")) == "box") {
        double x = Num(m, matrix, "x"), y = Num(m, matrix, "y");
        double w = Num(m, matrix, "w"), h = Num(m, matrix, "h"), r = Num(m, matrix, "r");
        double sx = gradient ? w / kGradientSize : w, sy = gradient ? h / kGradientSize : h;
        fill.a = std::cos(r) * sx;
        fill.b = std::sin(r) * sx;
        fill.c = -std::sin(r) * sy;
        fill.d = std::cos(r) * sy;
        fill.tx = x + w / 2;
        fill.ty = y + h / 2;
        return;
    }
    if (gradient && m.GetMember(matrix, "tx").IsUndefined() && !m.GetMember(matrix, "g").IsUndefined()) {
        fill.a = Num(m, matrix, "a") / kGradientSize;
        fill.b = Num(m, matrix, "b") / kGradientSize;
        fill.c = Num(m, matrix, "d") / kGradientSize;
        fill.d = Num(m, matrix, "e") / kGradientSize;
        fill.tx = Num(m, matrix, "g");
        fill.ty = Num(m, matrix, "h");
        return;
    }
    fill.a = Num(m, matrix, "a");
    fill.b = Num(m, matrix, "b");
    fill.c = Num(m, matrix, "c");
    fill.d = Num(m, matrix, "d");
    fill.tx = Num(m, matrix, "tx");
    fill.ty = Num(m, matrix, "ty");
}

Value ElementAt(Machine& m, const Value& array, size_t i) { return m.GetMember(array, std::to_string(i)); }

// The arguments of beginGradientFill and lineGradientStyle; false when they make no
// gradient (unknown type, no colours or matrix, colour, alpha and ratio lists of different
// lengths, a ratio outside 0..255, more than eight arguments).
bool ReadGradient(NativeCall& c, DrawingFill& fill) {
    Machine& m = c.m;
    if (c.args.size() < 5 || c.args.size() > 8) return false;
    std::string type = m.ToString(c.args[0]);
    if (type == "linear")
        fill.kind = DrawingFill::Kind::Linear;
    else if (type == "radial")
        fill.kind = DrawingFill::Kind::Radial;
    else
        return false;
    Value colors = c.args[1], alphas = c.args[2], ratios = c.args[3];
    if (!colors.IsObject() || !alphas.IsObject() || !ratios.IsObject() || !c.args[4].IsObject()) return false;
    double count = Num(m, colors, "length");
    if (Num(m, alphas, "length") != count || Num(m, ratios, "length") != count) return false;
    if (!(count >= 1)) return false;
    size_t n = std::min(size_t(std::min(count, double(kMaxGradientStops))), kMaxGradientStops);
    for (size_t i = 0; i < n; ++i) {
        DrawingFill::Stop stop;
        stop.rgb = Rgb(m, ElementAt(m, colors, i));
        stop.alpha = Alpha(m, ElementAt(m, alphas, i));
        double ratio = m.ToNumber(ElementAt(m, ratios, i));
        ratio = std::isnan(ratio) ? 0 : std::trunc(ratio);
        if (ratio < 0 || ratio > 255) return false;
        stop.ratio = int(ratio);
        fill.stops.push_back(stop);
    }
    ReadMatrix(m, c.args[4], fill, true);
    std::string spread = m.ToString(c.Arg(5));
    fill.spread = spread == "reflect" ? 1 : spread == "repeat" ? 2 : 0;
    fill.linearRgb = m.ToString(c.Arg(6)) == "linearRGB";
    if (c.args.size() > 7) {
        double focal = m.ToNumber(c.args[7]);
        fill.focalPoint = std::isnan(focal) ? 0 : std::clamp(focal, -1.0, 1.0);
    }
    return true;
}

Value MoveTo(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (c.args.size() < 2) return {};
    double x = c.m.ToNumber(c.args[0]), y = c.m.ToNumber(c.args[1]);
    if (auto* clip = Clip(c)) clip->DrawMoveTo(x, y);
    return {};
}

Value LineTo(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (c.args.size() < 2) return {};
    double x = c.m.ToNumber(c.args[0]), y = c.m.ToNumber(c.args[1]);
    if (auto* clip = Clip(c)) clip->DrawLineTo(x, y);
    return {};
}

Value CurveTo(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (c.args.size() < 4) return {};
    double cx = c.m.ToNumber(c.args[0]), cy = c.m.ToNumber(c.args[1]);
    double x = c.m.ToNumber(c.args[2]), y = c.m.ToNumber(c.args[3]);
    if (auto* clip = Clip(c)) clip->DrawCurveTo(cx, cy, x, y);
    return {};
}

// beginFill(rgb, alpha): without a colour, the fill ends and nothing fills until the
// next beginFill.
Value BeginFill(NativeCall& c) {
    if (c.m.version < 6) return {};
    DrawingFill fill;
    bool some = !c.args.empty() && !c.args[0].IsUndefined();
    if (some) {
        fill.rgb = Rgb(c.m, c.args[0]);
        // An alpha given as undefined is 0; only a missing one is opaque.
        fill.alpha = c.args.size() > 1 && c.args[1].IsUndefined() ? 0 : Alpha(c.m, c.Arg(1));
    }
    if (auto* clip = Clip(c)) clip->DrawBeginFill(some ? &fill : nullptr);
    return {};
}

// A null type leaves the fill as it is.
Value BeginGradientFill(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (!c.args.empty() && c.args[0].IsNull()) return {};
    DrawingFill fill;
    bool some = ReadGradient(c, fill);
    if (auto* clip = Clip(c)) clip->DrawBeginFill(some ? &fill : nullptr);
    return {};
}

// beginBitmapFill(bitmap, matrix, repeat = true, smoothing = false).
Value BeginBitmapFill(NativeCall& c) {
    if (c.m.version < 8) return {};
    DrawingFill fill;
    fill.kind = DrawingFill::Kind::Bitmap;
    fill.bitmap = BitmapOf(c.m, c.Arg(0));
    if (c.args.size() > 1) ReadMatrix(c.m, c.args[1], fill, false);
    fill.repeat = c.args.size() > 2 ? c.m.ToBoolean(c.args[2]) : true;
    fill.smooth = c.args.size() > 3 ? c.m.ToBoolean(c.args[3]) : false;
    bool some = fill.bitmap != nullptr;
    if (auto* clip = Clip(c, 8)) clip->DrawBeginFill(some ? &fill : nullptr);
    return {};
}

// lineStyle(thickness, rgb, alpha, pixelHinting, noScale, capsStyle, jointStyle,
// miterLimit): without a thickness, lines are not drawn.
Value LineStyle(NativeCall& c) {
    if (c.m.version < 6) return {};
    Machine& m = c.m;
    DrawingLine line;
    bool some = !c.args.empty() && !c.args[0].IsUndefined();
    if (some) {
        double thickness = m.ToNumber(c.args[0]);
        line.thickness = std::isnan(thickness) ? 0 : std::clamp(thickness, 0.0, 255.0);
        line.rgb = Rgb(m, c.Arg(1));
        line.alpha = Alpha(m, c.Arg(2));
        line.pixelHinting = m.ToBoolean(c.Arg(3));
        if (c.args.size() > 4) {
            std::string scale = m.ToString(c.args[4]);
            if (scale == "none") line.scaleHorizontally = line.scaleVertically = false;
            if (scale == "vertical") line.scaleHorizontally = false;
            if (scale == "horizontal") line.scaleVertically = false;
        }
        if (c.args.size() > 5) {
            std::string caps = m.ToString(c.args[5]);
            line.caps = caps == "none" ? 1 : caps == "square" ? 2 : 0;
        }
        if (c.args.size() > 6) {
            std::string joint = m.ToString(c.args[6]);
            line.joint = joint == "bevel" ? 1 : joint == "miter" ? 2 : 0;
        }
        if (c.args.size() > 7) {
            double limit = m.ToNumber(c.args[7]);
            line.miterLimit = std::isnan(limit) ? 3 : std::clamp(limit, 1.0, 255.0);
        }
    }
    if (auto* clip = Clip(c)) clip->DrawLineStyle(some ? &line : nullptr);
    return {};
}

Value LineGradientStyle(NativeCall& c) {
    if (c.m.version < 8) return {};
    DrawingFill fill;
    if (!ReadGradient(c, fill)) return {};
    if (auto* clip = Clip(c, 8)) clip->DrawLineFill(fill);
    return {};
}

Value EndFill(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (auto* clip = Clip(c)) clip->DrawEndFill();
    return {};
}

Value Clear(NativeCall& c) {
    if (c.m.version < 6) return {};
    if (auto* clip = Clip(c)) clip->DrawClear();
    return {};
}

}  // namespace

void InstallDrawing(Machine& m) {
    Object* proto = m.movieClipProto;
    m.DefineMethod(proto, "moveTo", MoveTo);
    m.DefineMethod(proto, "lineTo", LineTo);
    m.DefineMethod(proto, "curveTo", CurveTo);
    m.DefineMethod(proto, "beginFill", BeginFill);
    m.DefineMethod(proto, "beginGradientFill", BeginGradientFill);
    m.DefineMethod(proto, "lineStyle", LineStyle);
    m.DefineMethod(proto, "endFill", EndFill);
    m.DefineMethod(proto, "clear", Clear);
    m.DefineMethod(proto, "lineGradientStyle", LineGradientStyle);
    m.DefineMethod(proto, "beginBitmapFill", BeginBitmapFill);
}

}  // namespace flash::avm1
