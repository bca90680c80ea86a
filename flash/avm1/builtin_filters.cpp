// flash.filters: BitmapFilter and its nine kinds as objects whose values sit behind
// accessor properties of their prototypes (kept in the object's elements, in the
// order of the constructor's arguments), clamped as the player clamps them; clone
// copies them. Also the clip properties that use them: filters (copies both ways),
// blendMode, cacheAsBitmap, opaqueBackground and scrollRect.
#include <algorithm>
#include <cmath>

#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {
namespace {

using K = ScriptFilterKind;

// Each field's type decides how Convert turns a written value into the stored one. Only Any and a
// colour matrix's Numbers can leave undefined, and Initialise and FieldSet handle that case.
enum class FieldType : uint8_t {
    Number,   // any number
    Ranged,   // clamped to [min, max]
    Integer,  // whole, clamped to [min, max]
    Boolean,
    Colour,  // 0xRRGGBB
    BevelType,
    Colours,  // arrays of gradient colours, alphas and ratios
    Alphas,
    Ratios,
    Numbers,  // a matrix
    Any,      // kept as given (the displacement map's bitmap and point, its mode)
};

// min and max are only read for Ranged and Integer fields. For the other types they stay 0.
struct Field {
    const char* name;
    FieldType type;
    double min = 0, max = 0;
};

// The order of fields is the order of the constructor's arguments, the order of the object's
// elements, and the index each accessor carries. Reordering it changes all three at once.
struct FilterClass {
    K kind;
    const char* name;
    std::vector<Field> fields;
};

// These fields are shared by several classes. For example, kQuality is an Integer, so a quality of
// 20.7 is truncated to 20 and then clamped to 15.
const Field kDistance{"distance", FieldType::Number};
const Field kAngle{"angle", FieldType::Number};
const Field kAlpha{"alpha", FieldType::Ranged, 0, 1};
const Field kBlurX{"blurX", FieldType::Ranged, 0, 255};
const Field kBlurY{"blurY", FieldType::Ranged, 0, 255};
const Field kStrength{"strength", FieldType::Ranged, 0, 255};
const Field kQuality{"quality", FieldType::Integer, 0, 15};
const Field kInner{"inner", FieldType::Boolean};
const Field kKnockout{"knockout", FieldType::Boolean};
const Field kColour{"color", FieldType::Colour};

// The table is built once, on the first call. Every lookup by kind walks it in this order, and
// nine kinds are listed.
const std::vector<FilterClass>& Classes() {
    static const std::vector<FilterClass> classes = {
        {K::DropShadow,
         "DropShadowFilter",
         {kDistance,
          kAngle,
          kColour,
          kAlpha,
          kBlurX,
          kBlurY,
          kStrength,
          kQuality,
          kInner,
          kKnockout,
          {"hideObject", FieldType::Boolean}}},
        {K::Blur, "BlurFilter", {kBlurX, kBlurY, kQuality}},
        {K::Glow, "GlowFilter", {kColour, kAlpha, kBlurX, kBlurY, kStrength, kQuality, kInner, kKnockout}},
        {K::Bevel,
         "BevelFilter",
         {kDistance,
          kAngle,
          {"highlightColor", FieldType::Colour},
          {"highlightAlpha", FieldType::Ranged, 0, 1},
          {"shadowColor", FieldType::Colour},
          {"shadowAlpha", FieldType::Ranged, 0, 1},
          kBlurX,
          kBlurY,
          kStrength,
          kQuality,
          {"type", FieldType::BevelType},
          kKnockout}},
        {K::GradientGlow,
         "GradientGlowFilter",
         {kDistance,
          kAngle,
          {"colors", FieldType::Colours},
          {"alphas", FieldType::Alphas},
          {"ratios", FieldType::Ratios},
          kBlurX,
          kBlurY,
          kStrength,
          kQuality,
          {"type", FieldType::BevelType},
          kKnockout}},
        {K::GradientBevel,
         "GradientBevelFilter",
         {kDistance,
          kAngle,
          {"colors", FieldType::Colours},
          {"alphas", FieldType::Alphas},
          {"ratios", FieldType::Ratios},
          kBlurX,
          kBlurY,
          kStrength,
          kQuality,
          {"type", FieldType::BevelType},
          kKnockout}},
        {K::Convolution,
         "ConvolutionFilter",
         {{"matrixX", FieldType::Integer, 0, 15},
          {"matrixY", FieldType::Integer, 0, 15},
          {"matrix", FieldType::Numbers},
          {"divisor", FieldType::Number},
          {"bias", FieldType::Number},
          {"preserveAlpha", FieldType::Boolean},
          {"clamp", FieldType::Boolean},
          kColour,
          kAlpha}},
        {K::ColorMatrix, "ColorMatrixFilter", {{"matrix", FieldType::Numbers}}},
        {K::DisplacementMap,
         "DisplacementMapFilter",
         {{"mapBitmap", FieldType::Any},
          {"mapPoint", FieldType::Any},
          {"componentX", FieldType::Integer, 0, 8},
          {"componentY", FieldType::Integer, 0, 8},
          {"scaleX", FieldType::Ranged, -65535, 65535},
          {"scaleY", FieldType::Ranged, -65535, 65535},
          {"mode", FieldType::Any},
          kColour,
          kAlpha}},
    };
    return classes;
}

// An object counts as a filter only if its kind is Filter, its primitive is the number of a listed
// kind, and it has exactly as many elements as that kind has fields. For example, a Glow object
// with 7 elements instead of 8 gives null.
const FilterClass* ClassOf(const Object* o) {
    if (!o || o->kind != ObjectKind::Filter || !o->primitive.IsNumber()) return nullptr;
    int kind = int(o->primitive.AsNumber());
    for (const FilterClass& c : Classes()) {
        if (int(c.kind) == kind && o->elements.size() == c.fields.size()) return &c;
    }
    return nullptr;
}

// The defaults, as a constructor called without arguments leaves them.
Value Default(Machine& m, K kind, const Field& f) {
    // Only the four kinds listed in the switch get a distance of 4 and an angle of 45. Any other
    // kind with these fields would fall through to the later checks.
    std::string name = f.name;
    switch (kind) {
    case K::DropShadow:
    case K::Bevel:
    case K::GradientGlow:
    case K::GradientBevel:
        if (name == "distance") return Value(4);
        if (name == "angle") return Value(45);
        break;
    default: break;
    }
    // For example, a GlowFilter built without arguments gets blurX 6, blurY 6 and strength 2. A
    // DropShadowFilter gets 4, 4 and 1.
    if (name == "blurX" || name == "blurY") return Value(kind == K::Glow ? 6 : 4);
    if (name == "strength") return Value(kind == K::Glow ? 2 : 1);
    if (name == "quality") return Value(1);
    if (name == "color") return Value(kind == K::Glow ? 0xFF0000 : 0);
    // Convolution and DisplacementMap default to an alpha of 0. Every other kind with an alpha
    // field defaults to opaque.
    if (name == "alpha") return Value(kind == K::Convolution || kind == K::DisplacementMap ? 0 : 1);
    if (name == "highlightColor") return Value(0xFFFFFF);
    if (name == "highlightAlpha" || name == "shadowAlpha") return Value(1);
    if (name == "shadowColor") return Value(0);
    if (name == "type") return Value("inner");
    if (name == "divisor") return Value(1);
    if (name == "bias" || name == "matrixX" || name == "matrixY") return Value(0);
    if (name == "preserveAlpha" || name == "clamp") return Value::Bool(true);
    if (name == "mode") return Value("wrap");
    if (name == "componentX" || name == "componentY" || name == "scaleX" || name == "scaleY") return Value(0);
    // Each default mapPoint is a new object from the Point constructor, built by running that
    // constructor.
    if (name == "mapPoint") return m.Construct(m.pointConstructor, {Value(0), Value(0)});
    if (name == "mapBitmap") return {};
    // This catch-all comes after the preserveAlpha and clamp test on purpose. Moving it earlier
    // would turn their default true into false.
    if (f.type == FieldType::Boolean) return Value::Bool(false);
    // The 4 × 5 colour matrix has its diagonal at row × 5 + row, which gives 0, 6, 12 and 18. This
    // yields the identity matrix.
    if (name == "matrix" && kind == K::ColorMatrix) {
        std::vector<Value> identity(20, Value(0));
        for (int i : {0, 6, 12, 18}) identity[size_t(i)] = Value(1);
        return Value(m.NewArray(std::move(identity)));
    }
    return Value(m.NewArray());  // colours, alphas, ratios, convolution matrix
}

// NaN goes to the lower bound, so stored values always fall within the range. For example,
// Clamp(NaN, 0, 255) gives 0.
double Clamp(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// The numbers of an array-like value (its length, then its elements by index).
std::vector<double> NumbersOf(Machine& m, const Value& v, size_t limit) {
    std::vector<double> out;
    if (!v.IsObject()) return out;
    double length = m.ToNumber(m.GetMember(v, "length"));
    if (!(length > 0)) return out;
    size_t n = size_t(std::min(length, double(limit)));
    for (size_t i = 0; i < n; ++i) out.push_back(m.ToNumber(m.GetMember(v, std::to_string(i))));
    return out;
}

Value ArrayOf(Machine& m, const std::vector<double>& numbers) {
    std::vector<Value> values;
    for (double n : numbers) values.push_back(Value(n));
    return Value(m.NewArray(std::move(values)));
}

// The stored form of a value written to a field.
Value Convert(Machine& m, const FilterClass& cls, const Field& f, const Value& v) {
    // Conversions call ToNumber, ToString or ToBoolean, which may run scripts, so FieldSet looks
    // the class up again afterwards. For a Colour, -1 becomes 0xFFFFFF. For a BevelType, anything
    // other than inner or outer, such as "Inner", becomes "full".
    switch (f.type) {
    case FieldType::Number: return Value(m.ToNumber(v));
    case FieldType::Ranged: return Value(Clamp(m.ToNumber(v), f.min, f.max));
    // The value is truncated before it is clamped. For example, 3.9 gives 3, -2 gives 0, and NaN
    // gives min.
    case FieldType::Integer: return Value(Clamp(std::trunc(m.ToNumber(v)), f.min, f.max));
    case FieldType::Boolean: return Value::Bool(m.ToBoolean(v));
    case FieldType::Colour: return Value(double(ToUint32(m.ToNumber(v)) & 0xFFFFFF));
    case FieldType::BevelType: {
        std::string type = m.ToString(v);
        return Value(type == "inner" || type == "outer" ? type : std::string("full"));
    }
    case FieldType::Colours: {
        // Gradient lists keep at most 16 entries. MatchGradientLengths then trims them to a common
        // length.
        std::vector<double> n = NumbersOf(m, v, 16);
        for (double& x : n) x = double(ToUint32(x) & 0xFFFFFF);
        return ArrayOf(m, n);
    }
    case FieldType::Alphas: {
        std::vector<double> n = NumbersOf(m, v, 16);
        for (double& x : n) x = Clamp(x, 0, 1);
        return ArrayOf(m, n);
    }
    case FieldType::Ratios: {
        std::vector<double> n = NumbersOf(m, v, 16);
        for (double& x : n) x = Clamp(std::trunc(x), 0, 255);
        return ArrayOf(m, n);
    }
    case FieldType::Numbers: {
        // A colour matrix keeps 20 numbers and is padded with zeros, so a 5-entry array becomes 20
        // entries. A convolution matrix keeps up to 225 and is not padded, and a non-array becomes
        // an empty array.
        size_t limit = cls.kind == K::ColorMatrix ? 20 : 15 * 15;
        std::vector<double> n = NumbersOf(m, v, limit);
        if (cls.kind == K::ColorMatrix) {
            if (!v.IsObject()) return Value();  // not an array: the write is ignored
            n.resize(20, 0);
        }
        return ArrayOf(m, n);
    }
    case FieldType::Any: return v;
    }
    return v;
}

// This is an exact, case-sensitive name search. It returns -1 when the class has no such field,
// and callers use that to skip fields that other kinds have.
int FieldIndex(const FilterClass& cls, const std::string& name) {
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        if (name == cls.fields[i].name) return int(i);
    }
    return -1;
}

// Gradient arrays keep one length: the shortest of the three.
void MatchGradientLengths(Machine& m, const FilterClass& cls, Object* o) {
    // Only the gradient kinds have a colors field, and those kinds also have alphas and ratios. If
    // any of the three is not an array, nothing is trimmed. For example, lengths 3, 2 and 4 all
    // become 2.
    int ci = FieldIndex(cls, "colors"), ai = FieldIndex(cls, "alphas"), ri = FieldIndex(cls, "ratios");
    if (ci < 0) return;
    Object* arrays[3] = {o->elements[size_t(ci)].AsObject(), o->elements[size_t(ai)].AsObject(),
                         o->elements[size_t(ri)].AsObject()};
    for (Object* a : arrays) {
        if (!a || a->kind != ObjectKind::Array) return;
    }
    size_t n = std::min({arrays[0]->elements.size(), arrays[1]->elements.size(), arrays[2]->elements.size()});
    for (Object* a : arrays) a->elements.resize(n);
}

// Arrays are copied on the way in and out: changing the one read changes nothing.
Value CopyOut(Machine& m, const Value& v) {
    // A value that is not an array, such as a displacement map's mapPoint object, is returned as
    // it is. It is therefore shared between the filter and the reader.
    Object* a = v.AsObject();
    if (a && a->kind == ObjectKind::Array) return Value(m.NewArray(a->elements));
    return v;
}

// The getter or setter of a field learns which field from the function's own
// primitive (its index).
// Before version 8 the accessors are not seen: reads give undefined and writes make
// ordinary properties.
Value FieldGet(NativeCall& c) {
    // The callee's primitive was set to the field index when the prototype was built. It is
    // checked again here in case a script changed it.
    const FilterClass* cls = ClassOf(c.self);
    if (!cls || !c.callee->primitive.IsNumber() || c.m.version < 8) return {};
    size_t i = size_t(c.callee->primitive.AsNumber());
    if (i >= c.self->elements.size()) return {};
    return CopyOut(c.m, c.self->elements[i]);
}

// The setter for field i gets its index the same way the getter does. Writes from before version 8
// skip all conversion.
Value FieldSet(NativeCall& c) {
    const FilterClass* cls = ClassOf(c.self);
    if (!cls || !c.callee->primitive.IsNumber()) return {};
    size_t i = size_t(c.callee->primitive.AsNumber());
    if (i >= cls->fields.size()) return {};
    if (c.m.version < 8) {
        // Before version 8, the value is stored as an own property of the object. That property
        // hides the prototype's accessor from then on.
        c.self->Define(cls->fields[i].name, c.Arg(0), 0, c.m.caseSensitive);
        return {};
    }
    Value v = Convert(c.m, *cls, cls->fields[i], c.Arg(0));
    cls = ClassOf(c.self);  // the conversion may have run a script
    // The script may have changed the object's kind or elements, so the index is checked again
    // against the object as it is now.
    if (!cls || i >= c.self->elements.size()) return {};
    // An undefined result here means a colour matrix was given something other than an array. The
    // old matrix is kept.
    if (v.IsUndefined() && cls->fields[i].type == FieldType::Numbers) return {};
    c.self->elements[i] = v;
    // This runs after every write. For example, setting colors to a 2-entry array while alphas and
    // ratios have 3 entries trims those two to 2.
    MatchGradientLengths(c.m, *cls, c.self);
    return {};
}

// The kind, the primitive and an element count equal to the field count are what make ClassOf
// accept the object later. Until all three are set, it is not a filter.
void Initialise(Machine& m, Object* o, const FilterClass& cls, const std::vector<Value>& args) {
    o->kind = ObjectKind::Filter;
    o->primitive = Value(int(cls.kind));
    o->elements.assign(cls.fields.size(), Value());
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        const Field& f = cls.fields[i];
        // An argument counts only if it is present and not undefined. A colour matrix given a
        // non-array converts to undefined and so gets the identity matrix. For a convolution,
        // alpha is field 8, so the rule below applies only when exactly eight arguments came.
        Value v = i < args.size() && !args[i].IsUndefined() ? Convert(m, cls, f, args[i]) : Value();
        if (v.IsUndefined() && f.type != FieldType::Any) v = Default(m, cls.kind, f);
        // mapPoint and mode get their defaults when missing. mapBitmap is the one field left
        // undefined.
        if (f.type == FieldType::Any && v.IsUndefined() && std::string(f.name) != "mapBitmap")
            v = Default(m, cls.kind, f);
        // A convolution given its colour but not its alpha shows the colour opaque.
        if (cls.kind == K::Convolution && std::string(f.name) == "alpha" && i >= args.size() && i > 0 &&
            i - 1 < args.size())
            v = Value(1);
        o->elements[i] = v;
    }
    // Constructor arguments of different lengths are trimmed to the shortest. For example, three
    // colours, two alphas and two ratios keep two entries of each.
    MatchGradientLengths(m, cls, o);
}

// Each kind gets its own instantiation, so that it can be stored as a plain NativeFunction. When
// the function is called without new, it returns undefined and changes nothing.
template <K kind>
Value ConstructFilter(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    for (const FilterClass& cls : Classes()) {
        if (cls.kind != kind) continue;
        // Before version 8 the arguments are not looked at.
        Initialise(c.m, c.self, cls, c.m.version >= 8 ? c.args : std::vector<Value>{});
        // The filters' instances show their constructor as an ordinary property.
        Value ctor = c.m.Get(c.self, "__constructor__");
        // Defined with no flags, the instance's copy is enumerable. The prototype's
        // __constructor__ is kDontEnum.
        c.self->Define("__constructor__", ctor, 0, c.m.caseSensitive);
    }
    return Value(c.self);
}

// BitmapFilter itself does not make its object a filter. ClassOf rejects that object, so its clone
// gives undefined.
Value ConstructBase(NativeCall& c) { return c.self ? Value(c.self) : Value(); }

// clone(): a new object of the same kind and prototype with copies of the values.
Value Clone(NativeCall& c) {
    // Clone works only on real filter objects. Any other this gives undefined.
    const FilterClass* cls = ClassOf(c.self);
    if (!cls) return {};
    // The clone has the same prototype, primitive and element count as the original, so ClassOf
    // accepts it. No conversion runs, so no script is called.
    Object* o = c.m.New(ObjectKind::Filter, c.self->proto);
    o->primitive = c.self->primitive;
    for (const Value& v : c.self->elements) o->elements.push_back(CopyOut(c.m, v));
    Value ctor = c.m.Get(c.self, "__constructor__");
    o->Define("__constructor__", ctor, 0, c.m.caseSensitive);
    return Value(o);
}

// This maps a kind known only at run time to its template instantiation. A kind that is not listed
// falls back to the plain BitmapFilter constructor.
NativeFunction Constructor(K kind) {
    switch (kind) {
    case K::DropShadow: return ConstructFilter<K::DropShadow>;
    case K::Blur: return ConstructFilter<K::Blur>;
    case K::Glow: return ConstructFilter<K::Glow>;
    case K::Bevel: return ConstructFilter<K::Bevel>;
    case K::GradientGlow: return ConstructFilter<K::GradientGlow>;
    case K::Convolution: return ConstructFilter<K::Convolution>;
    case K::ColorMatrix: return ConstructFilter<K::ColorMatrix>;
    case K::GradientBevel: return ConstructFilter<K::GradientBevel>;
    case K::DisplacementMap: return ConstructFilter<K::DisplacementMap>;
    }
    return ConstructBase;
}

// --- values of a filter as the display list keeps them ---------------------------

double NumberAt(const Object* o, const FilterClass& cls, const char* name, double fallback) {
    int i = FieldIndex(cls, name);
    if (i < 0) return fallback;
    const Value& v = o->elements[size_t(i)];
    if (v.IsBool()) return v.AsBool() ? 1 : 0;
    return v.IsNumber() ? v.AsNumber() : fallback;
}

// Array entries that are not numbers read as 0. A field that is missing or is not an array gives
// an empty list.
std::vector<double> NumbersAt(const Object* o, const FilterClass& cls, const char* name) {
    std::vector<double> out;
    int i = FieldIndex(cls, name);
    if (i < 0) return out;
    Object* a = o->elements[size_t(i)].AsObject();
    if (!a || a->kind != ObjectKind::Array) return out;
    for (const Value& v : a->elements) out.push_back(v.IsNumber() ? v.AsNumber() : 0);
    return out;
}

// A filter object made from the values a clip keeps.
Value NewFilterObject(Machine& m, const ScriptFilter& f) {
    Object* package = FlashPackage(m, "filters");
    for (const FilterClass& cls : Classes()) {
        if (cls.kind != f.kind) continue;
        Value ctor = m.Get(package, cls.name);
        if (!m.IsCallable(ctor)) return {};
        Value made = m.Construct(ctor.AsObject(), {});
        Object* o = made.AsObject();
        if (!ClassOf(o)) return made;
        // Values are written straight into elements, without conversion or accessors. Names the
        // class lacks are skipped, so one list of calls serves every kind. A displacement map's
        // fields other than color and alpha keep what its constructor gave.
        auto set = [&](const char* name, Value v) {
            int i = FieldIndex(cls, name);
            if (i >= 0) o->elements[size_t(i)] = std::move(v);
        };
        auto numbers = [&](const std::vector<double>& n) { return ArrayOf(m, n); };
        set("distance", Value(f.distance));
        set("angle", Value(f.angle));
        set("color", Value(double(f.color)));
        set("alpha", Value(f.alpha));
        set("blurX", Value(f.blurX));
        set("blurY", Value(f.blurY));
        set("strength", Value(f.strength));
        set("quality", Value(f.quality));
        set("inner", Value::Bool(f.inner));
        set("knockout", Value::Bool(f.knockout));
        set("hideObject", Value::Bool(f.hideObject));
        set("highlightColor", Value(double(f.highlightColor)));
        set("highlightAlpha", Value(f.highlightAlpha));
        set("shadowColor", Value(double(f.color)));
        set("shadowAlpha", Value(f.alpha));
        set("type", Value(f.type));
        // The stored colours are unsigned integers and are widened to doubles for the script's
        // array. The bevel's shadowColor and shadowAlpha come from color and alpha, the reverse of
        // FilterOf.
        std::vector<double> colours(f.colors.begin(), f.colors.end());
        set("colors", numbers(colours));
        set("alphas", numbers(f.alphas));
        set("ratios", numbers(f.ratios));
        set("matrixX", Value(f.matrixX));
        set("matrixY", Value(f.matrixY));
        set("matrix", numbers(f.matrix));
        set("divisor", Value(f.divisor));
        set("bias", Value(f.bias));
        set("preserveAlpha", Value::Bool(f.preserveAlpha));
        set("clamp", Value::Bool(f.clamp));
        return made;
    }
    return {};
}

// --- clip properties ------------------------------------------------------------------

// These clip properties are there from version 8 on.
DisplayHandle* ClipOf(NativeCall& c) { return c.m.version >= 8 ? c.m.ClipOf(c.self) : nullptr; }

// Every read builds new filter objects, so changing them changes the clip only when the array is
// written back. An entry whose constructor is not callable reads as undefined.
Value GetFilters(NativeCall& c) {
    DisplayHandle* clip = ClipOf(c);
    if (!clip) return {};
    std::vector<Value> out;
    for (const ScriptFilter& f : clip->Filters()) out.push_back(NewFilterObject(c.m, f));
    return Value(c.m.NewArray(std::move(out)));
}

// The list is read, which may run scripts, before the clip is looked up. A non-object clears the
// filters. At most 1000 entries are read, and entries that are not filters are dropped, so [blur,
// 5, glow] sets two filters.
Value SetFilters(NativeCall& c) {
    Machine& m = c.m;
    Value list = c.Arg(0);
    std::vector<ScriptFilter> filters;
    if (list.IsObject()) {
        double length = m.ToNumber(m.GetMember(list, "length"));
        size_t n = length > 0 ? size_t(std::min(length, 1000.0)) : 0;
        for (size_t i = 0; i < n; ++i) {
            ScriptFilter f;
            if (FilterOf(m, m.GetMember(list, std::to_string(i)), f)) filters.push_back(f);
        }
    }
    if (DisplayHandle* clip = ClipOf(c)) clip->SetFilters(filters);
    return {};
}

// Mode n has the name at index n − 1. Mode 1 is normal and 14 is hardlight.
constexpr const char* kBlendNames[14] = {"normal", "layer",      "multiply", "screen",   "lighten",
                                         "darken", "difference", "add",      "subtract", "invert",
                                         "alpha",  "erase",      "overlay",  "hardlight"};

// A stored mode outside 1 to 14 reads as normal.
Value GetBlendMode(NativeCall& c) {
    DisplayHandle* clip = ClipOf(c);
    if (!clip) return {};
    int mode = clip->BlendMode();
    return Value(mode >= 1 && mode <= 14 ? kBlendNames[mode - 1] : "normal");
}

// A name (exactly as written) or a number (its low byte) from 1 to 14; null and
// undefined give normal; anything else leaves the mode as it was.
Value SetBlendMode(NativeCall& c) {
    Value v = c.Arg(0);
    int mode = 0;
    if (v.IsNullish()) {
        mode = 1;
    } else if (v.IsString()) {
        for (int i = 0; i < 14; ++i) {
            if (v.AsString() == kBlendNames[i]) mode = i + 1;
        }
    } else if (v.IsNumber()) {
        // Only the low byte counts. For example, 258 gives 2, which is layer, while 0 and 15 fall
        // outside 1 to 14 and are ignored.
        mode = int(ToUint32(v.AsNumber()) & 0xFF);
    }
    if (mode < 1 || mode > 14) return {};
    if (DisplayHandle* clip = ClipOf(c)) clip->SetBlendMode(mode);
    return {};
}

Value GetCacheAsBitmap(NativeCall& c) {
    DisplayHandle* clip = ClipOf(c);
    return clip ? Value::Bool(clip->CacheAsBitmap()) : Value();
}

// The value is converted before the clip is looked up, so a script it runs still runs on a
// non-clip.
Value SetCacheAsBitmap(NativeCall& c) {
    bool on = c.m.ToBoolean(c.Arg(0));
    if (DisplayHandle* clip = ClipOf(c)) clip->SetCacheAsBitmap(on);
    return {};
}

// A colour, or undefined for none; null and undefined take it away.
Value GetOpaqueBackground(NativeCall& c) {
    DisplayHandle* clip = ClipOf(c);
    if (!clip) return {};
    auto rgb = clip->OpaqueBackground();
    return rgb ? Value(double(*rgb)) : Value();
}

// Only the low 24 bits are kept. For example, 0x1FF0000 becomes 0xFF0000 and -1 becomes 0xFFFFFF.
Value SetOpaqueBackground(NativeCall& c) {
    Value v = c.Arg(0);
    std::optional<uint32_t> rgb;
    if (!v.IsNullish()) rgb = ToUint32(c.m.ToNumber(v)) & 0xFFFFFF;
    if (DisplayHandle* clip = ClipOf(c)) clip->SetOpaqueBackground(rgb);
    return {};
}

// Each read constructs a new Rectangle from the stored values. A clip with no scroll rect gives
// undefined.
Value GetScrollRect(NativeCall& c) {
    DisplayHandle* clip = ClipOf(c);
    if (!clip) return {};
    auto r = clip->ScrollRect();
    if (!r) return {};
    return c.m.Construct(c.m.rectangleConstructor,
                         {Value(r->x), Value(r->y), Value(r->width), Value(r->height)});
}

// A non-object, or an object with any of the four values missing or non-finite, removes the scroll
// rect. For example, {x: 0, y: 0, width: 100} has a NaN height and so clears it.
Value SetScrollRect(NativeCall& c) {
    Machine& m = c.m;
    Value v = c.Arg(0);
    std::optional<ScriptRect> rect;
    if (v.IsObject()) {
        ScriptRect r;
        r.x = m.ToNumber(m.GetMember(v, "x"));
        r.y = m.ToNumber(m.GetMember(v, "y"));
        r.width = m.ToNumber(m.GetMember(v, "width"));
        r.height = m.ToNumber(m.GetMember(v, "height"));
        if (std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height))
            rect = r;
    }
    if (DisplayHandle* clip = ClipOf(c)) clip->SetScrollRect(rect);
    return {};
}

// The accessor is defined on the object given, not enumerable, and with a fresh native for each of
// its getter and setter.
void Accessor(Machine& m, Object* o, const char* name, NativeFunction get, NativeFunction set) {
    Property& p = o->Define(name, Value(), kDontEnum, m.caseSensitive);
    p.getter = m.NewNative(get);
    p.setter = m.NewNative(set);
}

}  // namespace

// The ScriptFilter is reset first, so fields the class lacks keep its defaults or the fallbacks
// given here. Returns false, leaving out untouched, for anything ClassOf rejects.
bool FilterOf(Machine& m, const Value& v, ScriptFilter& out) {
    Object* o = v.AsObject();
    const FilterClass* cls = ClassOf(o);
    if (!cls) return false;
    out = ScriptFilter{};
    out.kind = cls->kind;
    out.distance = NumberAt(o, *cls, "distance", out.distance);
    out.angle = NumberAt(o, *cls, "angle", out.angle);
    out.blurX = NumberAt(o, *cls, "blurX", out.blurX);
    out.blurY = NumberAt(o, *cls, "blurY", out.blurY);
    out.strength = NumberAt(o, *cls, "strength", out.strength);
    out.quality = int(NumberAt(o, *cls, "quality", out.quality));
    out.inner = NumberAt(o, *cls, "inner", 0) != 0;
    out.knockout = NumberAt(o, *cls, "knockout", 0) != 0;
    out.hideObject = NumberAt(o, *cls, "hideObject", 0) != 0;
    // A bevel keeps its shadow colour and alpha in color and alpha. NewFilterObject reads them
    // back from there.
    if (cls->kind == K::Bevel) {
        out.color = uint32_t(NumberAt(o, *cls, "shadowColor", 0));
        out.alpha = NumberAt(o, *cls, "shadowAlpha", 1);
    } else {
        out.color = uint32_t(NumberAt(o, *cls, "color", 0));
        out.alpha = NumberAt(o, *cls, "alpha", 1);
    }
    out.highlightColor = uint32_t(NumberAt(o, *cls, "highlightColor", 0xFFFFFF));
    out.highlightAlpha = NumberAt(o, *cls, "highlightAlpha", 1);
    if (int i = FieldIndex(*cls, "type"); i >= 0) out.type = m.ToString(o->elements[size_t(i)]);
    for (double c : NumbersAt(o, *cls, "colors")) out.colors.push_back(uint32_t(c));
    out.alphas = NumbersAt(o, *cls, "alphas");
    out.ratios = NumbersAt(o, *cls, "ratios");
    out.matrixX = int(NumberAt(o, *cls, "matrixX", 0));
    out.matrixY = int(NumberAt(o, *cls, "matrixY", 0));
    out.matrix = NumbersAt(o, *cls, "matrix");
    out.divisor = NumberAt(o, *cls, "divisor", 1);
    out.bias = NumberAt(o, *cls, "bias", 0);
    // Without these fields, preserveAlpha and clamp read as true.
    out.preserveAlpha = NumberAt(o, *cls, "preserveAlpha", 1) != 0;
    out.clamp = NumberAt(o, *cls, "clamp", 1) != 0;
    return true;
}

// BitmapFilter is built first, because every kind's prototype inherits clone and constructor from
// its prototype.
void InstallFilters(Machine& m) {
    Object* package = FlashPackage(m, "filters");
    Object* baseProto = m.NewObject();
    Object* base = m.NewNative(ConstructBase, baseProto);
    baseProto->Define("constructor", Value(base), kDontEnum | kDontDelete, m.caseSensitive);
    m.DefineMethod(baseProto, "clone", Clone);
    m.DefineBuiltin(package, "BitmapFilter", Value(base));
    for (const FilterClass& cls : Classes()) {
        // Each kind's prototype is a BitmapFilter.
        Object* proto = m.New(ObjectKind::Plain, baseProto);
        // Each kind's prototype names BitmapFilter as its __constructor__. Instances read that
        // value through the prototype chain.
        proto->Define("__constructor__", Value(base), kDontEnum, m.caseSensitive);
        Object* ctor = m.NewNative(Constructor(cls.kind), proto);
        // With no own constructor on the kind's prototype, a lookup of constructor continues to
        // BitmapFilter.prototype and finds BitmapFilter.
        proto->RemoveOwn("constructor", m.caseSensitive);
        for (size_t i = 0; i < cls.fields.size(); ++i) {
            // Every field becomes an accessor on the prototype. Its getter and setter are separate
            // natives whose primitive is the field index that FieldGet and FieldSet read.
            Property& p = proto->Define(cls.fields[i].name, Value(), 0, m.caseSensitive);
            p.getter = m.NewNative(FieldGet);
            p.getter->primitive = Value(int(i));
            p.setter = m.NewNative(FieldSet);
            p.setter->primitive = Value(int(i));
        }
        m.DefineBuiltin(package, cls.name, Value(ctor));
    }
    Object* clip = m.movieClipProto;
    // These accessors sit on MovieClip.prototype, so every clip shares them. ClipOf then finds the
    // clip from this.
    Accessor(m, clip, "filters", GetFilters, SetFilters);
    Accessor(m, clip, "blendMode", GetBlendMode, SetBlendMode);
    Accessor(m, clip, "cacheAsBitmap", GetCacheAsBitmap, SetCacheAsBitmap);
    Accessor(m, clip, "opaqueBackground", GetOpaqueBackground, SetOpaqueBackground);
    Accessor(m, clip, "scrollRect", GetScrollRect, SetScrollRect);
}

}  // namespace flash::avm1
