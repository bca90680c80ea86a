// MovieClip.prototype's geometry and depth methods: bounds, coordinate conversion,
// the depth queries, masks and the transform property.
#include <cmath>

#include "flash/avm1/builtin_movieclip.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

constexpr double kTwips = 20;
// What getBounds answers for every edge of a clip that draws nothing.
constexpr double kNoBounds = 0x7ffffff;  // twips

DisplayHandle* Clip(NativeCall& c) { return c.m.ClipOf(c.self); }

// m is taken by value: out may be the same matrix.
bool Invert(ClipMatrix m, ClipMatrix& out) {
    double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return false;
    out.a = m.d / det;
    out.b = -m.b / det;
    out.c = -m.c / det;
    out.d = m.a / det;
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return true;
}

// outer after inner.
ClipMatrix Multiply(const ClipMatrix& outer, const ClipMatrix& inner) {
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx,
            outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

void Apply(const ClipMatrix& m, double x, double y, double& outX, double& outY) {
    outX = m.a * x + m.c * y + m.tx;
    outY = m.b * x + m.d * y + m.ty;
}

// The clip an argument names: a clip object, or a path from the first level.
DisplayHandle* ClipArg(NativeCall& c, const Value& v) {
    if (DisplayHandle* clip = c.m.ClipOf(v)) return clip;
    if (v.IsString()) return ResolveClipPath(c.m, c.m.host.Level(0), v.AsString());
    return nullptr;
}

// getBounds and getRect: the edges in the space of the clip given (the clip's own
// by default), in whole twips.
Value BoundsIn(NativeCall& c, bool withStrokes) {
    DisplayHandle* clip = Clip(c);
    if (!clip) return {};
    DisplayHandle* space = clip;
    if (!c.args.empty()) {
        space = ClipArg(c, c.args[0]);
        if (!space) return {};
        clip = Clip(c);  // the path may have run a script
        if (!clip) return {};
    }
    // The clip's own movie stands for the code asking; under a first movie of version
    // 8 or later the newer conversion holds from the start.
    if (clip->SwfVersion() >= 8) c.m.newerBounds = true;
    bool newerBounds = c.m.newerBounds || c.m.version >= 8;
    ClipRect local = clip->Bounds(withStrokes);
    double edges[4];
    ClipMatrix m, inverse;
    bool converted = space != clip && Invert(space->ConcatenatedMatrix(), inverse);
    if (converted) m = Multiply(inverse, clip->ConcatenatedMatrix());
    if (local.empty) {
        // Once newer movies play, the no-bounds corner goes through the conversion
        // into another clip's space in single precision, which moves it to the
        // nearest float.
        double x = kNoBounds, y = kNoBounds;
        if (converted && newerBounds) {
            x = static_cast<float>(m.a * kNoBounds + m.c * kNoBounds + m.tx);
            y = static_cast<float>(m.b * kNoBounds + m.d * kNoBounds + m.ty);
        }
        edges[0] = edges[1] = x / kTwips;
        edges[2] = edges[3] = y / kTwips;
    } else {
        if (space != clip && !converted) return {};
        double xs[4], ys[4];
        Apply(m, local.xMin, local.yMin, xs[0], ys[0]);
        Apply(m, local.xMax, local.yMin, xs[1], ys[1]);
        Apply(m, local.xMin, local.yMax, xs[2], ys[2]);
        Apply(m, local.xMax, local.yMax, xs[3], ys[3]);
        double xMin = std::fmin(std::fmin(xs[0], xs[1]), std::fmin(xs[2], xs[3]));
        double xMax = std::fmax(std::fmax(xs[0], xs[1]), std::fmax(xs[2], xs[3]));
        double yMin = std::fmin(std::fmin(ys[0], ys[1]), std::fmin(ys[2], ys[3]));
        double yMax = std::fmax(std::fmax(ys[0], ys[1]), std::fmax(ys[2], ys[3]));
        edges[0] = std::round(xMin) / kTwips;
        edges[1] = std::round(xMax) / kTwips;
        edges[2] = std::round(yMin) / kTwips;
        edges[3] = std::round(yMax) / kTwips;
    }
    // A bare object: no prototype, so it prints as "[type Object]".
    Object* result = c.m.New(ObjectKind::Plain, nullptr);
    c.m.Set(result, "xMin", Value(edges[0]));
    c.m.Set(result, "xMax", Value(edges[1]));
    c.m.Set(result, "yMin", Value(edges[2]));
    c.m.Set(result, "yMax", Value(edges[3]));
    return Value(result);
}

Value GetBounds(NativeCall& c) { return BoundsIn(c, true); }
Value GetRect(NativeCall& c) { return BoundsIn(c, false); }

// A point's own plain number property; undefined for one its prototype has or a
// getter gives (the getter is not called).
Value OwnPlainValue(NativeCall& c, Object* point, const char* name) {
    const Property* p = point->FindOwn(name, c.m.caseSensitive);
    return p && !p->getter && !p->setter ? p->value : Value();
}

// localToGlobal and globalToLocal change the point's x and y in place, and only when
// both are numbers the point holds itself. The point is taken in whole twips, wrapping
// as 32-bit numbers do.
void ConvertPoint(NativeCall& c, bool toGlobal) {
    Object* point = c.Arg(0).AsObject();
    if (!point) return;
    Value x = OwnPlainValue(c, point, "x"), y = OwnPlainValue(c, point, "y");
    if (!x.IsNumber() || !y.IsNumber()) return;
    DisplayHandle* clip = Clip(c);
    if (!clip) return;
    ClipMatrix m = clip->ConcatenatedMatrix();
    if (!toGlobal && !Invert(m, m)) return;
    double tx = ToInt32(x.AsNumber() * kTwips), ty = ToInt32(y.AsNumber() * kTwips);
    double ox, oy;
    Apply(m, tx, ty, ox, oy);
    c.m.Set(point, "x", Value(std::round(ox) / kTwips));
    c.m.Set(point, "y", Value(std::round(oy) / kTwips));
}

Value LocalToGlobal(NativeCall& c) {
    ConvertPoint(c, true);
    return {};
}

Value GlobalToLocal(NativeCall& c) {
    ConvertPoint(c, false);
    return {};
}

Value GetInstanceAtDepth(NativeCall& c) {
    // Only undefined finds nothing: any other value is a depth (NaN is 0).
    if (c.args.empty() || c.args[0].IsUndefined()) return {};
    int depth = ToInt32(c.m.ToNumber(c.args[0]));
    DisplayHandle* clip = Clip(c);
    if (!clip) return {};
    DisplayHandle* found = clip->InstanceAtDepth(depth);
    return found ? Value(c.m.ObjectForClip(*found)) : Value();
}

Value GetNextHighestDepth(NativeCall& c) {
    DisplayHandle* clip = Clip(c);
    return clip ? Value(clip->NextHighestDepth()) : Value();
}

// setMask(clip) masks this clip with another; null or undefined removes the mask.
Value SetMask(NativeCall& c) {
    DisplayHandle* clip = Clip(c);
    if (!clip) return {};
    Value arg = c.Arg(0);
    DisplayHandle* mask = ClipArg(c, arg);
    clip = Clip(c);
    if (!clip) return {};
    if (!mask && !arg.IsNullish()) return Value::Bool(false);
    clip->SetScriptMask(mask);
    return Value::Bool(true);
}

Value GetSwfVersion(NativeCall& c) {
    DisplayHandle* clip = Clip(c);
    return Value(clip ? clip->SwfVersion() : -1);
}

Value GetTransform(NativeCall& c) {
    if (!Clip(c)) return {};
    return NewTransform(c.m, c.self);
}

Value SetTransform(NativeCall& c) {
    if (DisplayHandle* clip = Clip(c)) CopyTransform(c.m, *clip, c.Arg(0));
    return {};
}

// Methods movies see from a version on.
struct VersionedMethod {
    const char* name;
    NativeFunction fn;
    int version;
};

constexpr VersionedMethod kVersionedMethods[] = {
    {"setMask", SetMask, 6},
    {"getInstanceAtDepth", GetInstanceAtDepth, 7},
    {"getNextHighestDepth", GetNextHighestDepth, 7},
    {"getRect", GetRect, 8},
};

void DefineTransform(Machine& m, Object* proto) {
    Property& p = proto->Define("transform", Value(), kDontEnum, m.caseSensitive);
    p.getter = m.NewNative(GetTransform);
    p.setter = m.NewNative(SetTransform);
}

}  // namespace

void InstallMovieClipGeometry(Machine& m, Object* proto) {
    m.DefineMethod(proto, "getBounds", GetBounds);
    m.DefineMethod(proto, "localToGlobal", LocalToGlobal);
    m.DefineMethod(proto, "globalToLocal", GlobalToLocal);
    m.DefineMethod(proto, "getSWFVersion", GetSwfVersion);
    for (const VersionedMethod& method : kVersionedMethods) m.DefineMethod(proto, method.name, method.fn);
    DefineTransform(m, proto);
}

void ApplyClipGeometryVersion(Machine& m, Object* proto) {
    for (const VersionedMethod& method : kVersionedMethods) {
        bool present = proto->FindOwn(method.name, m.caseSensitive) != nullptr;
        if (m.version < method.version)
            proto->RemoveOwn(method.name, m.caseSensitive);
        else if (!present)
            m.DefineMethod(proto, method.name, method.fn);
    }
    bool present = proto->FindOwn("transform", m.caseSensitive) != nullptr;
    if (m.version < 8)
        proto->RemoveOwn("transform", m.caseSensitive);
    else if (!present)
        DefineTransform(m, proto);
}

}  // namespace flash::avm1
