// The global functions: parseInt, parseFloat, isNaN, isFinite, escape, unescape,
// ASSetPropFlags.
#include <cmath>

#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/text.h"

namespace flash::avm1 {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool IsHexPrefix(const std::string& s, size_t i) {
    return i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

// parseInt: "0x" at the very start is skipped and makes the radix 16 when none is
// given; white space and a sign may follow it ("0x -2" is -2). After white space it is
// not a prefix. A sign then "0x" is NaN without a radix; with one, the digits are read
// from the "x" on and the sign is lost. A leading 0 means octal when no radix is given
// and the whole text is octal digits.
Value ParseInt(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string s = c.m.ToString(c.Arg(0));
    int radix = 0;
    if (c.args.size() > 1) {
        radix = ToIntClamped(c.m.ToNumber(c.args[1]));
        if (radix < 2 || radix > 36) return Value(NAN);
    }
    size_t i = 0;
    bool hex = IsHexPrefix(s, 0);
    if (hex) i = 2;
    bool leadingSpace = false;
    while (i < s.size() && IsSpace(s[i])) {
        ++i;
        leadingSpace = true;
    }
    bool negative = false;
    bool signed_ = i < s.size() && (s[i] == '-' || s[i] == '+');
    if (signed_) {
        negative = s[i] == '-';
        ++i;
    }
    if (hex) {
        if (radix == 0) radix = 16;
    } else if (signed_ && !leadingSpace && IsHexPrefix(s, i)) {
        if (radix == 0) return Value(NAN);
        negative = false;
        ++i;
    } else if (radix == 0) {
        bool octal = !leadingSpace && i + 1 < s.size() && s[i] == '0' &&
                     s.find_first_not_of("01234567", i) == std::string::npos;
        radix = octal ? 8 : 10;
    }
    double v = 0;
    bool any = false;
    for (; i < s.size() && DigitValue(s[i]) < radix; ++i) {
        v = v * radix + DigitValue(s[i]);
        any = true;
    }
    if (!any) return Value(NAN);
    return Value(negative ? -v : v);
}

Value ParseFloat(NativeCall& c) {
    if (c.args.empty()) return {};
    return Value(ParseFloatText(c.m.ToString(c.Arg(0))));
}

Value IsNaN(NativeCall& c) { return Value::Bool(std::isnan(c.m.ToNumber(c.Arg(0)))); }
Value IsFinite(NativeCall& c) { return Value::Bool(std::isfinite(c.m.ToNumber(c.Arg(0)))); }

Value Escape(NativeCall& c) {
    std::string out = EscapeText(c.m.ToString(c.Arg(0)));
    c.m.CheckString(out);
    return Value(std::move(out));
}

Value Unescape(NativeCall& c) { return Value(UnescapeText(c.m.ToString(c.Arg(0)))); }

}  // namespace

// escape: every byte but ASCII letters and digits becomes %XX.
std::string EscapeText(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : s) {
        if (std::isalnum(ch)) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

// unescape: %XX is the byte XX (%00 ends the text), %uXXXX a character, "+" a space;
// a "%" that starts neither is dropped with the character after it.
std::string UnescapeText(const std::string& s) {
    std::string out;
    auto hex = [&](size_t k) { return k < s.size() && DigitValue(s[k]) < 16; };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] != '%') {
            out += s[i];
        } else if (hex(i + 1) && hex(i + 2)) {
            int byte = DigitValue(s[i + 1]) * 16 + DigitValue(s[i + 2]);
            if (byte == 0) break;
            out += static_cast<char>(byte);
            i += 2;
        } else if (i + 1 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'U') && hex(i + 2) && hex(i + 3) &&
                   hex(i + 4) && hex(i + 5)) {
            uint32_t code = 0;
            for (int k = 2; k < 6; ++k) code = code * 16 + DigitValue(s[i + k]);
            out += CharFromCode(code, true);
            i += 5;
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

// ASSetPropFlags(object, names, set, clear): names is null (all), "a,b" or an array.
// The flags are converted before the names.
Value ASSetPropFlags(NativeCall& c) {
    Object* o = c.Arg(0).AsObject();
    if (!o) return {};
    auto flags = [&](size_t i) { return static_cast<uint16_t>(ToInt32(c.m.ToNumber(c.Arg(i))) & 0xffff); };
    uint16_t set = flags(2);
    uint16_t clear = c.args.size() > 3 ? flags(3) : 0;
    std::vector<std::string> names;
    bool all = c.Arg(1).IsNull();
    if (Object* list = c.Arg(1).AsObject(); list && list->kind == ObjectKind::Array) {
        for (const Value& v : list->elements) names.push_back(c.m.ToString(v));
    } else if (!all) {
        std::string text = c.m.ToString(c.Arg(1));
        size_t start = 0;
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            names.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    auto apply = [&](Property& p) { o->SetFlags(p, static_cast<uint16_t>((p.flags & ~clear) | set)); };
    if (all) {
        for (Property& p : o->Properties()) apply(p);
    } else {
        for (const std::string& name : names) {
            if (Property* p = o->FindOwn(name, c.m.caseSensitive)) apply(*p);
        }
    }
    return {};
}

Value TraceNative(NativeCall& c) {
    c.m.host.Trace(c.m.ToString(c.Arg(0)));
    return {};
}

// ASnative(table, index): a new function object for a numbered built-in, undefined
// for a number that names none. Exactly two arguments are taken.
Value ASnative(NativeCall& c) {
    if (c.args.size() != 2) return {};
    int table = ToInt32(c.m.ToNumber(c.args[0]));
    int index = ToInt32(c.m.ToNumber(c.args[1]));
    NativeFunction fn = c.m.FindNative(table, index);
    if (!fn) return {};
    Object* f = c.m.NewNative(fn);
    f->nativeId = NativeId(table, index);
    return Value(f);
}

// ASconstructor(table, index): like ASnative, and the function comes with a prototype
// object for the objects it constructs.
Value ASconstructor(NativeCall& c) {
    if (c.args.size() != 2) return {};
    int table = ToInt32(c.m.ToNumber(c.args[0]));
    int index = ToInt32(c.m.ToNumber(c.args[1]));
    NativeFunction fn = c.m.FindNative(table, index);
    if (!fn) return {};
    Object* f = c.m.NewNative(fn, c.m.NewObject());
    f->nativeId = NativeId(table, index);
    return Value(f);
}

// A name given to ASSetNative may start with the first version that has it: "6" to
// "9", or "10". A leading "1" that does not start "10" is dropped and names no version.
uint16_t TakeVersionPrefix(std::string& name) {
    if (name.empty()) return 0;
    static const uint16_t kFlags[] = {0, 0, 0, 0, 0, 0, kVersion6Up, kVersion7Up, kVersion8Up, kVersion9Up};
    char first = name[0];
    if (first == '1') {
        bool ten = name.size() > 1 && name[1] == '0';
        name.erase(0, ten ? 2 : 1);
        return ten ? kVersion10Up : 0;
    }
    if (first >= '6' && first <= '9') {
        name.erase(0, 1);
        return kFlags[first - '0'];
    }
    return 0;
}

// Walks the names of an ASSetNative-style call (object, table, "name1,name2,...",
// first): each name gets its number, counting from first in steps of `step`, and the
// flags of its version prefix, or those of a property the object already has. An empty
// name, or one whose number names no built-in, is skipped.
template <typename DefineOne>
Value DefineNumberedNatives(NativeCall& c, int step, DefineOne defineOne) {
    Object* o = c.Arg(0).AsObject();
    if (!o || c.args.size() < 3) return {};
    int table = ToInt32(c.m.ToNumber(c.Arg(1)));
    std::string names = c.m.ToString(c.Arg(2));
    int index = c.args.size() > 3 ? ToInt32(c.m.ToNumber(c.Arg(3))) : 0;
    size_t start = 0;
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        std::string name = names.substr(start, comma - start);
        start = comma + 1;
        int number = index;
        index += step;
        uint16_t flags = TakeVersionPrefix(name);
        NativeFunction fn = c.m.FindNative(table, number);
        if (name.empty() || !fn) continue;
        if (const Property* p = o->FindOwn(name, c.m.caseSensitive)) flags = p->flags;
        defineOne(o, name, table, number, fn, flags);
    }
    return {};
}

// ASSetNative(object, table, "name1,name2,...", first): gives the object the numbered
// built-ins first, first + 1, ... of the table under those names.
Value ASSetNative(NativeCall& c) {
    return DefineNumberedNatives(
        c, 1,
        [&](Object* o, const std::string& name, int table, int number, NativeFunction fn, uint16_t flags) {
            Object* f = c.m.NewNative(fn);
            f->nativeId = NativeId(table, number);
            o->Define(name, Value(f), flags, c.m.caseSensitive);
        });
}

// ASSetNativeAccessor(object, table, "name1,name2,...", first): like ASSetNative, but
// each name becomes a property read through built-in `n` and written through `n + 1`,
// n counting from first in steps of two. One without a setter is read-only.
Value ASSetNativeAccessor(NativeCall& c) {
    return DefineNumberedNatives(
        c, 2,
        [&](Object* o, const std::string& name, int table, int number, NativeFunction get, uint16_t flags) {
            Property& p = o->Define(name, Value(), flags, c.m.caseSensitive);
            p.getter = c.m.NewNative(get);
            p.getter->nativeId = NativeId(table, number);
            if (NativeFunction set = c.m.FindNative(table, number + 1)) {
                p.setter = c.m.NewNative(set);
                p.setter->nativeId = NativeId(table, number + 1);
            }
        });
}

// updateAfterEvent(): the player window already redraws the movie after every mouse
// and key event it passes on, so there is nothing left to ask for.
Value UpdateAfterEvent(NativeCall&) { return {}; }

// showRedrawRegions(on, colour): this player draws no outline around the regions it
// redraws, so the request changes nothing.
Value ShowRedrawRegions(NativeCall&) { return {}; }

// enableDebugConsole(): there is no debugging console to open. The function is a bare
// one, without __proto__ or constructor of its own.
Value EnableDebugConsole(NativeCall&) { return {}; }

}  // namespace

void InstallGlobals(Machine& m) {
    m.DefineMethod(m.global, "parseInt", ParseInt);
    m.DefineMethod(m.global, "parseFloat", ParseFloat);
    m.DefineMethod(m.global, "isNaN", IsNaN);
    m.DefineMethod(m.global, "isFinite", IsFinite);
    m.DefineMethod(m.global, "escape", Escape);
    m.DefineMethod(m.global, "unescape", Unescape);
    m.DefineMethod(m.global, "ASSetPropFlags", ASSetPropFlags);
    m.DefineMethod(m.global, "ASnative", ASnative);
    m.DefineMethod(m.global, "ASconstructor", ASconstructor);
    m.DefineMethod(m.global, "ASSetNative", ASSetNative);
    m.DefineMethod(m.global, "ASSetNativeAccessor", ASSetNativeAccessor);
    m.DefineMethod(m.global, "updateAfterEvent", UpdateAfterEvent);
    m.DefineMethod(m.global, "showRedrawRegions", ShowRedrawRegions);
    Object* console = m.DefineMethod(m.global, "enableDebugConsole", EnableDebugConsole);
    console->RemoveOwn(Object::kProtoName, m.caseSensitive);
    console->RemoveOwn("constructor", m.caseSensitive);
    int index = 0;
    for (NativeFunction fn : {Escape, Unescape, ParseInt, ParseFloat, TraceNative}) {
        m.RegisterNative(100, index++, fn);
    }
    // trace is also a global function, the same built-in that ASnative(100, 4) gives.
    Object* trace = m.DefineMethod(m.global, "trace", TraceNative);
    trace->nativeId = NativeId(100, 4);
    m.DefineBuiltin(m.global, "NaN", Value(NAN));
    m.DefineBuiltin(m.global, "Infinity", Value(INFINITY));
}

}  // namespace flash::avm1
