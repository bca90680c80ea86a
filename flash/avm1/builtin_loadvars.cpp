// LoadVars: a plain object whose enumerable properties are the variables; decode reads
// "name=value&..." text into them and toString writes them back in that form. (Loading
// from files is the loader's part.)
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }

// decode(text): each "name=value" pair, %XX-decoded, becomes a property of the object; a
// pair without "=" sets its name to "", one with an empty name is left out.
Value Decode(NativeCall& c) {
    if (!c.self || c.args.empty()) return {};
    std::string text = c.m.ToString(c.args[0]);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(start, end - start);
        size_t eq = pair.find('=');
        std::string name = UnescapeText(pair.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : UnescapeText(pair.substr(eq + 1));
        if (!name.empty()) c.m.Set(c.self, name, Value(value));
        start = end + 1;
    }
    return {};
}

// toString: the enumerable properties as "name=value" pairs, escaped, joined by "&".
Value ToStringMethod(NativeCall& c) {
    if (!c.self) return {};
    std::string out;
    for (const std::string& name : c.m.EnumerableKeys(c.self)) {
        std::string pair = EscapeText(name) + "=" + EscapeText(c.m.ToString(c.m.Get(c.self, name)));
        out = c.m.Concat(out.empty() ? out : out + "&", pair);
    }
    return Value(out);
}

}  // namespace

void InstallLoadVars(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "decode", Decode);
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineBuiltin(m.global, "LoadVars", Value(ctor));
}

}  // namespace flash::avm1
