// The Color class: reads and sets the colour transform of the clip named by its
// `target` property, looked up again on each call. Multipliers are percentages kept
// in 1/256 steps and offsets whole numbers, as the clip stores them.
#include <cmath>
#include <cstdint>

#include "flash/avm1/builtin_movieclip.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

// The names of getTransform's object: multiplier and offset per channel.
constexpr const char* kMultNames[4] = {"ra", "ga", "ba", "aa"};
constexpr const char* kAddNames[4] = {"rb", "gb", "bb", "ab"};

DisplayHandle* Target(NativeCall& c) {
    if (!c.self) return nullptr;
    Value target = c.m.Get(c.self, "target");
    if (DisplayHandle* clip = c.m.ClipOf(target)) return clip;
    if (target.IsUndefined() || target.IsNull()) return nullptr;
    // Anything else is a path, converted on every call, naming a clip from the first
    // level; an empty one names none.
    std::string path = c.m.ToString(target);
    if (path.empty()) return nullptr;
    return ResolveClipPath(c.m, c.m.host.Level(0), path);
}

Value Construct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    c.m.DefineBuiltin(c.self, "target", c.Arg(0));
    // The constructor fixes everything the object has by then.
    c.self->AddFlagsToAll(kDontEnum | kDontDelete | kReadOnly);
    return Value(c.self);
}

double Percent(double mult) { return mult * 100; }
double FromPercent(double percent) { return static_cast<int16_t>(ToInt32(percent * 256 / 100)) / 256.0; }
double Offset(double value) { return static_cast<int16_t>(ToInt32(value)); }

// getRGB: the red, green and blue offsets as one number.
Value GetRgb(NativeCall& c) {
    DisplayHandle* clip = Target(c);
    if (!clip) return {};
    ClipColor color = clip->ColorTransform();
    int32_t r = static_cast<int32_t>(color.add[0]), g = static_cast<int32_t>(color.add[1]),
            b = static_cast<int32_t>(color.add[2]);
    return Value(static_cast<double>(static_cast<int32_t>(
        static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b))));
}

// setRGB: the colour replaces red, green and blue; alpha is left alone.
Value SetRgb(NativeCall& c) {
    if (c.args.empty()) return {};
    uint32_t rgb = ToUint32(c.m.ToNumber(c.args[0]));
    DisplayHandle* clip = Target(c);
    if (!clip) return {};
    ClipColor color = clip->ColorTransform();
    for (int i = 0; i < 3; ++i) {
        color.mult[i] = 0;
        color.add[i] = (rgb >> (16 - 8 * i)) & 0xff;
    }
    clip->SetColorTransform(color);
    return {};
}

Value GetTransform(NativeCall& c) {
    DisplayHandle* clip = Target(c);
    if (!clip) return {};
    ClipColor color = clip->ColorTransform();
    Object* result = c.m.NewObject();
    for (int i = 0; i < 4; ++i) {
        c.m.Set(result, kMultNames[i], Value(Percent(color.mult[i])));
        c.m.Set(result, kAddNames[i], Value(color.add[i]));
    }
    return Value(result);
}

// setTransform: only the properties the object has of its own change.
Value SetTransform(NativeCall& c) {
    Object* source = c.Arg(0).AsObject();
    DisplayHandle* clip = Target(c);
    if (!source || !clip) return {};
    ClipRef ref = clip->Ref();
    ClipColor color = clip->ColorTransform();
    auto own = [&](const char* name) { return source->FindOwn(name, c.m.caseSensitive) != nullptr; };
    for (int i = 0; i < 4; ++i) {
        if (own(kMultNames[i])) color.mult[i] = FromPercent(c.m.ToNumber(c.m.Get(source, kMultNames[i])));
        if (own(kAddNames[i])) color.add[i] = Offset(c.m.ToNumber(c.m.Get(source, kAddNames[i])));
    }
    if (DisplayHandle* target = ref.Get()) target->SetColorTransform(color);
    return {};
}

}  // namespace

void InstallColor(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "getRGB", GetRgb);
    m.DefineMethod(proto, "setRGB", SetRgb);
    m.DefineMethod(proto, "getTransform", GetTransform);
    m.DefineMethod(proto, "setTransform", SetTransform);
    m.DefineBuiltin(m.global, "Color", Value(ctor));
}

}  // namespace flash::avm1
