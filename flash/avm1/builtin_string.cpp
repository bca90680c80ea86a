// String: the constructor, String.fromCharCode and String.prototype (charAt,
// charCodeAt, indexOf, lastIndexOf, substr, substring, slice, split, toUpperCase,
// toLowerCase, concat, toString, valueOf).
#include <algorithm>
#include <cmath>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/text.h"

namespace flash::avm1 {

namespace {

std::string SelfText(NativeCall& c) {
    if (!c.self) return {};
    if (c.self->kind == ObjectKind::String) return c.self->primitive.AsString();
    return c.m.ToString(Value(c.self));
}

// The text of an argument: a String object gives its own text, whatever its toString does.
std::string TextOf(Machine& m, const Value& v) {
    if (Object* o = v.AsObject(); o && o->kind == ObjectKind::String) return o->primitive.AsString();
    return m.ToString(v);
}

size_t Clamp(double n, size_t length) { return ToIntegerClamped<size_t>(n, 0, length); }

Value Construct(NativeCall& c) {
    std::string s = c.args.empty() ? std::string() : TextOf(c.m, c.args[0]);
    if (!c.constructing) return Value(std::move(s));
    c.self->kind = ObjectKind::String;
    c.self->primitive = Value(std::move(s));
    // A String object shows its length as an own property.
    double length = static_cast<double>(TextView(c.self->primitive.AsString(), c.m.Utf8()).Length());
    c.self->Define("length", Value(length), kDontEnum | kDontDelete, c.m.caseSensitive);
    return Value(c.self);
}

Value FromCharCode(NativeCall& c) {
    std::vector<uint32_t> codes;
    for (const Value& v : c.args) codes.push_back(ToUint32(c.m.ToNumber(v)) & 0xFFFF);
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i) {
        uint32_t code = codes[i];
        if (code == 0) break;  // a 0 ends the text
        if (!c.m.Utf8()) {
            // Code-page text takes the code's bytes: one below 256, else the high and
            // the low byte (whose 0 ends the text too).
            if (code > 0xFF) out += static_cast<char>(code >> 8);
            if ((code & 0xFF) == 0) break;
            out += static_cast<char>(code & 0xFF);
            continue;
        }
        // Two codes that are a surrogate pair make the one character they stand for.
        if (c.m.Utf8() && IsHighSurrogate(code) && i + 1 < codes.size() && IsLowSurrogate(codes[i + 1])) {
            code = CombineSurrogates(code, codes[++i]);
        }
        out += CharFromCode(code, c.m.Utf8());
    }
    return Value(std::move(out));
}

Value ToStringMethod(NativeCall& c) { return Value(SelfText(c)); }

Value CharAt(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    double i = c.m.ToInteger(c.Arg(0));
    if (i < 0 || i >= static_cast<double>(t.Length())) return Value(std::string());
    return Value(t.Substr(Clamp(i, t.Length()), 1));
}

Value CharCodeAt(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    double i = c.m.ToInteger(c.Arg(0));
    if (i < 0 || i >= static_cast<double>(t.Length())) return Value(NAN);
    return Value(static_cast<double>(t.CodeAt(Clamp(i, t.Length()))));
}

Value IndexOf(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    std::string needle = c.m.ToString(c.Arg(0));
    size_t from = c.args.size() > 1 ? Clamp(c.m.ToInteger(c.args[1]), t.Length()) : 0;
    return Value(static_cast<double>(t.IndexOf(needle, from)));
}

Value LastIndexOf(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    std::string needle = c.m.ToString(c.Arg(0));
    size_t from = t.Length();
    if (c.args.size() > 1) {
        double n = c.m.ToInteger(c.args[1]);
        if (n < 0) return Value(-1);
        from = Clamp(n, t.Length());
    }
    return Value(static_cast<double>(t.LastIndexOf(needle, from)));
}

// substr and substring read their numbers as 32-bit integers: the infinities and NaN
// are 0.
double Int32Arg(NativeCall& c, size_t i) { return ToInt32(c.m.ToNumber(c.Arg(i))); }

Value Substr(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    double start = Int32Arg(c, 0);
    if (start < 0) start = std::max(0.0, start + static_cast<double>(t.Length()));
    double count = c.Arg(1).IsUndefined() ? static_cast<double>(t.Length()) : Int32Arg(c, 1);
    if (count < 0) {
        // A negative count counts back from the length; a piece that would then reach
        // the end of the text is empty.
        count += static_cast<double>(t.Length());
        if (count < 0 || start + count >= static_cast<double>(t.Length())) return Value(std::string());
    }
    return Value(t.Substr(Clamp(start, t.Length()), Clamp(count, t.Length())));
}

Value Substring(NativeCall& c) {
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    size_t start = Clamp(Int32Arg(c, 0), t.Length());
    size_t end = c.Arg(1).IsUndefined() ? t.Length() : Clamp(Int32Arg(c, 1), t.Length());
    // A start at or past the end gives nothing, before the ends are put in order.
    if (start >= t.Length()) return Value(std::string());
    if (start > end) std::swap(start, end);
    return Value(t.Substr(start, end - start));
}

Value Slice(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string s = SelfText(c);
    TextView t(s, c.m.Utf8());
    double len = static_cast<double>(t.Length());
    auto pos = [&](const Value& v, double fallback) {
        if (v.IsUndefined()) return fallback;
        double n = c.m.ToInteger(v);
        return n < 0 ? std::max(0.0, n + len) : std::min(n, len);
    };
    double start = pos(c.Arg(0), 0), end = pos(c.Arg(1), len);
    if (start >= end) return Value(std::string());
    return Value(t.Substr(Clamp(start, t.Length()), Clamp(end - start, t.Length())));
}

Value Split(NativeCall& c) {
    std::string s = SelfText(c);
    std::vector<Value> parts;
    if (c.Arg(0).IsUndefined()) {
        parts.push_back(Value(s));
        return Value(c.m.NewArray(std::move(parts)));
    }
    std::string sep = c.m.ToString(c.Arg(0));
    size_t limit = kMaxArrayLength;
    if (c.args.size() > 1 && !c.args[1].IsUndefined()) {
        // The limit is a 32-bit integer (Infinity is 0); the empty text always gives
        // one empty part.
        int32_t n = ToInt32(c.m.ToNumber(c.args[1]));
        if (!s.empty()) limit = n <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), kMaxArrayLength);
    }
    if (sep.empty()) {
        TextView t(s, c.m.Utf8());
        for (size_t i = 0; i < t.Length() && parts.size() < limit; ++i)
            parts.push_back(Value(t.Substr(i, 1)));
    } else {
        size_t start = 0;
        while (parts.size() < limit) {
            size_t pos = s.find(sep, start);
            if (pos == std::string::npos) {
                parts.push_back(Value(s.substr(start)));
                break;
            }
            parts.push_back(Value(s.substr(start, pos - start)));
            start = pos + sep.size();
        }
    }
    return Value(c.m.NewArray(std::move(parts)));
}

Value ToUpperCase(NativeCall& c) { return Value(ToUpperText(SelfText(c), c.m.Utf8())); }
Value ToLowerCase(NativeCall& c) { return Value(ToLowerText(SelfText(c), c.m.Utf8())); }

// The early case changes, still reachable through ASnative: only the letters A to Z
// change, every other byte stays.
template <bool kUpper>
Value AsciiCase(NativeCall& c) {
    std::string s = SelfText(c);
    for (char& ch : s) {
        if (kUpper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (!kUpper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return Value(std::move(s));
}

Value Concat(NativeCall& c) {
    std::string s = SelfText(c);
    for (const Value& v : c.args) s = c.m.Concat(s, TextOf(c.m, v));
    return Value(std::move(s));
}

}  // namespace

void InstallString(Machine& m) {
    Object* proto = m.New(ObjectKind::String, m.objectProto);
    proto->primitive = Value(std::string());
    m.stringProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.stringConstructor = ctor;
    m.DefineMethod(ctor, "fromCharCode", FromCharCode);
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineMethod(proto, "valueOf", ToStringMethod);
    m.DefineMethod(proto, "charAt", CharAt);
    m.DefineMethod(proto, "charCodeAt", CharCodeAt);
    m.DefineMethod(proto, "indexOf", IndexOf);
    m.DefineMethod(proto, "lastIndexOf", LastIndexOf);
    m.DefineMethod(proto, "substr", Substr);
    m.DefineMethod(proto, "substring", Substring);
    m.DefineMethod(proto, "slice", Slice);
    m.DefineMethod(proto, "split", Split);
    m.DefineMethod(proto, "toUpperCase", ToUpperCase);
    m.DefineMethod(proto, "toLowerCase", ToLowerCase);
    m.DefineMethod(proto, "concat", Concat);
    m.DefineBuiltin(m.global, "String", Value(ctor));
    m.RegisterNative(102, 0, AsciiCase<true>);
    m.RegisterNative(102, 1, AsciiCase<false>);
}

}  // namespace flash::avm1
