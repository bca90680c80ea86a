// TextFormat: the character and paragraph settings of text, each null until set.
// The settings live in the object's elements, reached through accessor properties
// that the prototype gains when the first TextFormat is made.
#include <cmath>

#include "flash/avm1/builtin_textformat.h"
#include "flash/avm1/limits.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {
namespace {

enum Field : int {
    Align,
    BlockIndent,
    Bold,
    Bullet,
    Color,
    Display,
    Font,
    Indent,
    Italic,
    Kerning,
    Leading,
    LeftMargin,
    LetterSpacing,
    RightMargin,
    Size,
    TabStops,
    Target,
    Underline,
    Url,
    kFieldCount
};

constexpr const char* kFieldNames[kFieldCount] = {
    "align",  "blockIndent", "bold",    "bullet",    "color",      "display",       "font",
    "indent", "italic",      "kerning", "leading",   "leftMargin", "letterSpacing", "rightMargin",
    "size",   "tabStops",    "target",  "underline", "url"};

// How a field converts what scripts give it.
enum class Kind { Text, Flag, Colour, Integer, Alignment, DisplayMode, Stops, Number };

constexpr Kind kKinds[kFieldCount] = {Kind::Alignment, Kind::Integer,     Kind::Flag,    Kind::Flag,
                                      Kind::Colour,    Kind::DisplayMode, Kind::Text,    Kind::Integer,
                                      Kind::Flag,      Kind::Flag,        Kind::Integer, Kind::Integer,
                                      Kind::Number,    Kind::Integer,     Kind::Integer, Kind::Stops,
                                      Kind::Text,      Kind::Flag,        Kind::Text};

bool IsTextFormat(const Object* o) {
    return o && o->kind == ObjectKind::TextFormat && o->elements.size() == kFieldCount;
}

// Before version 8 letterSpacing and kerning are ordinary properties.
bool HasAccessor(Machine& m, int field) {
    return m.version >= 8 || (field != LetterSpacing && field != Kerning);
}

// Margins set on a format are never negative, nor (before version 8) indents and
// leading; the constructor keeps any whole number.
bool NonNegative(Machine& m, int field, bool set) {
    if (!set) return false;
    if (field == LeftMargin || field == RightMargin) return true;
    return m.version < 8 && (field == Indent || field == Leading || field == BlockIndent);
}

double Whole(Machine& m, int field, double n, bool set) {
    int whole = ToInt32(n);
    return NonNegative(m, field, set) ? std::max(0, whole) : whole;
}

Value Converted(Machine& m, int field, const Value& v, const Value& old, bool set) {
    // An alignment stays as it was unless given one of the names.
    if (v.IsNullish() && kKinds[field] == Kind::Alignment) return old;
    if (v.IsNullish() && kKinds[field] != Kind::DisplayMode) return Value::Null();
    switch (kKinds[field]) {
    case Kind::Text: return Value(m.ToString(v));
    case Kind::Flag: return Value::Bool(m.ToBoolean(v));
    case Kind::Colour: return Value(double(ToUint32(m.ToNumber(v))));
    case Kind::Integer: return Value(Whole(m, field, m.ToNumber(v), set));
    case Kind::Number: return Value(m.ToNumber(v));
    case Kind::Alignment: {
        auto align = AlignFromName(m.ToString(v));
        return align ? Value(AlignName(*align)) : old;
    }
    case Kind::DisplayMode: {
        // Anything but the three modes (in lower case) is the default, "block".
        std::string mode = v.IsNullish() ? std::string() : m.ToString(v);
        return mode == "none" || mode == "inline" ? Value(mode) : Value("block");
    }
    case Kind::Stops: {
        // No stops at all empties the list there is and leaves none where there was none.
        bool listed = v.IsObject() || v.IsString();
        double n = listed ? std::min<double>(m.ToInteger(m.GetMember(v, "length")), kMaxArrayLength) : 0;
        if (!(n >= 1)) return old.IsObject() ? Value(m.NewArray({})) : Value::Null();
        std::vector<Value> stops;
        for (int i = 0; i < n; ++i)
            stops.push_back(Value(double(ToInt32(m.ToNumber(m.GetMember(v, std::to_string(i)))))));
        return Value(m.NewArray(std::move(stops)));
    }
    }
    return old;
}

template <int field>
Value GetField(NativeCall& c) {
    if (!IsTextFormat(c.self)) return {};
    return c.self->elements[field];
}

// A setting given through its accessor: the value is read as a number twice and then as
// a string (an object's valueOf, valueOf, toString run in that order whatever the
// setting's kind); sizes and margins keep the second number from version 8 on, the
// colour the first, and the rest convert as the constructor does, the strings from that
// one string.
Value SetValue(Machine& m, int field, const Value& v, const Value& old) {
    if (v.IsNullish() || !v.IsObject()) return Converted(m, field, v, old, true);
    double first = m.ToNumber(v);
    double second = m.ToNumber(v);
    std::string text = m.ToString(v);
    switch (kKinds[field]) {
    case Kind::Text: return Value(text);
    case Kind::Colour: return Value(double(ToUint32(first)));
    case Kind::Integer: return Value(Whole(m, field, m.version >= 8 ? second : first, true));
    case Kind::Number: return Value(m.version >= 8 ? second : first);
    case Kind::Alignment: {
        auto align = AlignFromName(text);
        return align ? Value(AlignName(*align)) : old;
    }
    default: return Converted(m, field, v, old, true);
    }
}

template <int field>
Value SetField(NativeCall& c) {
    if (!IsTextFormat(c.self)) return {};
    Value v = SetValue(c.m, field, c.Arg(0), c.self->elements[field]);
    if (IsTextFormat(c.self)) c.self->elements[field] = v;
    return {};
}

template <int... fields>
void InstallAccessors(Machine& m, Object* proto, std::integer_sequence<int, fields...>) {
    static const NativeFunction getters[] = {GetField<fields>...};
    static const NativeFunction setters[] = {SetField<fields>...};
    for (int f = 0; f < kFieldCount; ++f) {
        if (!HasAccessor(m, f) || proto->FindOwn(kFieldNames[f], m.caseSensitive)) continue;
        Property& p = proto->Define(kFieldNames[f], Value(), 0, m.caseSensitive);
        p.getter = m.NewNative(getters[f]);
        p.setter = m.NewNative(setters[f]);
    }
}

// Makes `o` a TextFormat with every setting null ("block" display).
void Initialise(Machine& m, Object* o) {
    o->kind = ObjectKind::TextFormat;
    o->elements.assign(kFieldCount, Value::Null());
    o->elements[Display] = Value("block");
    if (m.textFormatProto) {
        InstallAccessors(m, m.textFormatProto, std::make_integer_sequence<int, kFieldCount>{});
    }
    // letterSpacing and kerning are plain properties before version 8 (and start undefined).
    if (m.version < 8) {
        o->elements[LetterSpacing] = Value();
        o->elements[Kerning] = Value();
    }
}

Value GetTextExtent(NativeCall& c);

// Each TextFormat has its own getTextExtent, a bare built-in without even a __proto__
// or constructor of its own (its methods are still inherited).
Object* NewExtentMethod(Machine& m) {
    Object* f = m.NewNative(GetTextExtent);
    f->RemoveOwn("constructor", m.caseSensitive);
    Object* proto = f->proto;
    f->RemoveOwn("__proto__", m.caseSensitive);
    f->proto = proto;
    return f;
}

// new TextFormat(font, size, color, bold, italic, underline, url, target, align,
//                leftMargin, rightMargin, indent, leading)
Value Construct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    Initialise(c.m, c.self);
    static const int order[] = {Font,   Size,  Color,      Bold,        Italic, Underline, Url,
                                Target, Align, LeftMargin, RightMargin, Indent, Leading};
    for (size_t i = 0; i < std::size(order) && i < c.args.size(); ++i) {
        int f = order[i];
        Value v = Converted(c.m, f, c.args[i], c.self->elements[f], false);
        if (IsTextFormat(c.self)) c.self->elements[f] = v;
    }
    c.self->Define("getTextExtent", Value(NewExtentMethod(c.m)), 0, c.m.caseSensitive);
    return Value(c.self);
}

// The settings as the field's layout uses them.
TextFormat Settings(Machine& m, const Object* o) {
    TextFormat f;
    const auto& e = o->elements;
    auto text = [&](int i, std::optional<std::string>& to) {
        if (e[i].IsString()) to = e[i].AsString();
    };
    auto number = [&](int i, std::optional<double>& to) {
        if (e[i].IsNumber()) to = e[i].AsNumber();
    };
    auto flag = [&](int i, std::optional<bool>& to) {
        if (e[i].IsBool()) to = e[i].AsBool();
    };
    text(Font, f.font);
    number(Size, f.size);
    if (e[Color].IsNumber()) f.color = uint32_t(e[Color].AsNumber()) & 0xFFFFFF;
    flag(Bold, f.bold);
    flag(Italic, f.italic);
    flag(Underline, f.underline);
    text(Url, f.url);
    text(Target, f.target);
    if (e[Align].IsString()) f.align = AlignFromName(e[Align].AsString());
    number(LeftMargin, f.leftMargin);
    number(RightMargin, f.rightMargin);
    number(Indent, f.indent);
    number(BlockIndent, f.blockIndent);
    number(Leading, f.leading);
    flag(Bullet, f.bullet);
    if (m.version >= 8) {
        if (!e[LetterSpacing].IsNullish()) f.letterSpacing = m.ToNumber(e[LetterSpacing]);
        if (!e[Kerning].IsNullish()) f.kerning = m.ToBoolean(e[Kerning]);
    }
    if (Object* stops = e[TabStops].AsObject()) {
        std::vector<double> v;
        for (const Value& s : stops->elements) v.push_back(s.IsNumber() ? s.AsNumber() : 0);
        f.tabStops = v;
    }
    return f;
}

// getTextExtent(text, width): the size the text takes in this format.
Value GetTextExtent(NativeCall& c) {
    if (!IsTextFormat(c.self)) return {};
    std::string text = c.m.ToString(c.Arg(0));
    double width = c.args.size() > 1 ? c.m.ToNumber(c.Arg(1)) : NAN;
    TextExtent e = c.m.host.MeasureText(Settings(c.m, c.self), text, width);
    Object* out = c.m.NewObject();
    c.m.Set(out, "ascent", Value(e.ascent));
    c.m.Set(out, "descent", Value(e.descent));
    c.m.Set(out, "width", Value(e.width));
    c.m.Set(out, "height", Value(e.height));
    c.m.Set(out, "textFieldHeight", Value(e.fieldHeight));
    c.m.Set(out, "textFieldWidth", Value(e.fieldWidth));
    return Value(out);
}

}  // namespace

Object* NewTextFormatObject(Machine& m, const TextFormat& f) {
    Object* o = m.New(ObjectKind::Plain, m.textFormatProto);
    Initialise(m, o);
    auto& e = o->elements;
    auto text = [&](int i, const std::optional<std::string>& v) {
        if (v) e[i] = Value(*v);
    };
    auto number = [&](int i, const std::optional<double>& v) {
        if (v) e[i] = Value(*v);
    };
    auto flag = [&](int i, const std::optional<bool>& v) {
        if (v) e[i] = Value::Bool(*v);
    };
    text(Font, f.font);
    number(Size, f.size);
    if (f.color) e[Color] = Value(double(*f.color));
    flag(Bold, f.bold);
    flag(Italic, f.italic);
    flag(Underline, f.underline);
    text(Url, f.url);
    text(Target, f.target);
    if (f.align) e[Align] = Value(AlignName(*f.align));
    number(LeftMargin, f.leftMargin);
    number(RightMargin, f.rightMargin);
    number(Indent, f.indent);
    number(BlockIndent, f.blockIndent);
    number(Leading, f.leading);
    flag(Bullet, f.bullet);
    if (m.version >= 8) {
        number(LetterSpacing, f.letterSpacing);
        flag(Kerning, f.kerning);
    }
    if (f.tabStops) {
        std::vector<Value> stops;
        for (double s : *f.tabStops) stops.push_back(Value(s));
        e[TabStops] = Value(m.NewArray(std::move(stops)));
    }
    e[Display] = Value(f.display);
    o->Define("getTextExtent", Value(NewExtentMethod(m)), 0, m.caseSensitive);
    return o;
}

TextFormat TextFormatOfObject(Machine& m, const Value& v) {
    Object* o = v.AsObject();
    return IsTextFormat(o) ? Settings(m, o) : TextFormat{};
}

void InstallTextFormat(Machine& m) {
    Object* proto = m.NewObject();
    m.textFormatProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineBuiltin(m.global, "TextFormat", Value(ctor));
}

}  // namespace flash::avm1
