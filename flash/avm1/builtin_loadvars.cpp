// LoadVars: a plain object whose enumerable properties are the variables; decode reads
// "name=value&..." text into them and toString writes them back in that form; load
// reads them from a local file on a later frame (data_loads.cpp).
#include "flash/avm1/data_loads.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }

// decode(text): each "name=value" pair, %XX-decoded, becomes a property of the object; a
// pair without "=" sets its name to "", one with an empty name is left out. A call
// without an argument reads nothing and answers false.
Value Decode(NativeCall& c) {
    if (c.args.empty()) return Value::Bool(false);
    if (!c.self) return {};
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

Value Nothing(NativeCall&) { return {}; }

// onData(text): reads the variables and reports success, or failure when nothing came.
Value OnData(NativeCall& c) {
    if (!c.self) return {};
    Value onLoad = c.m.Get(c.self, "onLoad");
    if (c.Arg(0).IsUndefined()) {
        c.m.Call(onLoad, c.self, {Value::Bool(false)});
        return {};
    }
    Decode(c);
    SetLoadState(c.m, c.self, "loaded", Value::Bool(true));
    c.m.Call(onLoad, c.self, {Value::Bool(true)});
    return {};
}

bool StartLoad(Machine& m, Object* target, const Value& url) {
    if (!target || url.IsUndefined()) return false;
    std::string address = m.ToString(url);
    SetLoadState(m, target, "loaded", Value::Bool(false));
    SetLoadState(m, target, "_bytesLoaded", Value(0), kDontEnum | kDontDelete);
    return QueueLoad(m, Machine::LoadKind::Vars, target, address);
}

Value Load(NativeCall& c) { return Value::Bool(StartLoad(c.m, c.self, c.Arg(0))); }

// sendAndLoad(url, target): nothing is sent; the target loads the file the address
// names, as an answer would arrive.
Value SendAndLoad(NativeCall& c) {
    if (!c.self) return Value::Bool(false);
    return Value::Bool(StartLoad(c.m, c.Arg(1).AsObject(), c.Arg(0)));
}

// send(url): nothing is sent anywhere.
Value Send(NativeCall&) { return Value::Bool(false); }

Value GetBytesLoaded(NativeCall& c) { return c.self ? c.m.Get(c.self, "_bytesLoaded") : Value(); }
Value GetBytesTotal(NativeCall& c) { return c.self ? c.m.Get(c.self, "_bytesTotal") : Value(); }

}  // namespace

void InstallLoadVars(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "decode", Decode);
    m.DefineMethod(proto, "toString", ToStringMethod);
    const std::pair<const char*, NativeFunction> methods[] = {
        {"addRequestHeader", Nothing},
        {"getBytesLoaded", GetBytesLoaded},
        {"getBytesTotal", GetBytesTotal},
        {"load", Load},
        {"onData", OnData},
        {"onLoad", Nothing},
        {"send", Send},
        {"sendAndLoad", SendAndLoad},
    };
    for (auto [name, fn] : methods) m.DefineMethod(proto, name, fn);
    m.DefineBuiltin(proto, "contentType", Value("application/x-www-form-urlencoded"));
    // Movies before version 6 have the constructor but none of what its objects do.
    for (Property& property : proto->Properties()) property.flags |= kVersion6Up;
    m.DefineBuiltin(m.global, "LoadVars", Value(ctor));
    // The numbered forms work on any object, as on a LoadVars.
    int index = 0;
    for (NativeFunction fn : {Load, Send, SendAndLoad, Decode}) m.RegisterNative(301, index++, fn);
}

}  // namespace flash::avm1
