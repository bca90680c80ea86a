// TextField.StyleSheet: CSS rules by selector. The rules live in the object's `_css`
// (one plain object of property strings per selector); parseCSS and parse read text
// into it through parseCSSInternal, getStyle gives copies made by _copy, and load reads
// a local file on a later frame and parses it from onData.
#include <cctype>

#include "flash/avm1/css_parser.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {
namespace {

// The rule table of a style sheet, made when missing.
Object* Rules(Machine& m, Object* self) {
    if (Object* css = m.Get(self, "_css").AsObject()) return css;
    Object* css = m.NewObject();
    m.Set(self, "_css", Value(css));
    return css;
}

// Calls this[name](args) as a script would, so that scripts may replace the method.
Value CallOwnMethod(Machine& m, Object* self, const char* name, std::vector<Value> args) {
    return m.Call(m.Get(self, name), self, std::move(args));
}

Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    c.m.Set(c.self, "_css", Value(c.m.NewObject()));
    c.m.Set(c.self, "_styles", Value(c.m.NewObject()));
    return Value(c.self);
}

// _copy(o): a new object with o's enumerable properties; null for anything not an object.
Value Copy(NativeCall& c) {
    Object* from = c.Arg(0).AsObject();
    if (!from) return Value::Null();
    Object* out = c.m.NewObject();
    for (const std::string& name : c.m.EnumerableKeys(from)) c.m.Set(out, name, c.m.Get(from, name));
    return Value(out);
}

// parseCSSInternal(text): an object of rules by selector, or null for malformed text.
Value ParseInternal(NativeCall& c) {
    if (c.args.empty()) return Value::Null();
    auto rules = ParseCss(c.m.ToString(c.args[0]), c.m.version);
    if (!rules) return Value::Null();
    Object* out = c.m.NewObject();
    for (const CssRule& rule : *rules) {
        Object* style = c.m.NewObject();
        for (const auto& [name, value] : rule.properties) c.m.Set(style, name, Value(value));
        c.m.Set(out, rule.selector, Value(style));
    }
    return Value(out);
}

// parseCSS(text) and parse(text): merges the rules of the text into the sheet, each
// selector's rule replacing the one it had; malformed text changes nothing.
Value Parse(NativeCall& c) {
    if (!c.self) return Value::Bool(false);
    Value parsed = CallOwnMethod(c.m, c.self, "parseCSSInternal", {c.Arg(0)});
    Object* rules = parsed.AsObject();
    if (!rules) return Value::Bool(false);
    for (const std::string& selector : c.m.EnumerableKeys(rules)) {
        Value style = CallOwnMethod(c.m, c.self, "_copy", {c.m.Get(rules, selector)});
        c.m.Set(Rules(c.m, c.self), selector, style);
    }
    return Value::Bool(true);
}

// getStyle(name): a copy of the selector's rule; null when it has none.
Value GetStyle(NativeCall& c) {
    if (!c.self) return Value::Null();
    Object* css = c.m.Get(c.self, "_css").AsObject();
    Value style = css ? c.m.Get(css, c.m.ToString(c.Arg(0))) : Value();
    return CallOwnMethod(c.m, c.self, "_copy", {style});
}

// setStyle(name, style): a copy of the style becomes the selector's rule; a value that
// is not an object removes the rule.
Value SetStyle(NativeCall& c) {
    if (!c.self) return {};
    std::string name = c.m.ToString(c.Arg(0));
    Object* css = Rules(c.m, c.self);
    if (!c.Arg(1).AsObject()) {
        c.m.Delete(css, name);
        return {};
    }
    c.m.Set(css, name, CallOwnMethod(c.m, c.self, "_copy", {c.Arg(1)}));
    return {};
}

Value GetStyleNames(NativeCall& c) {
    std::vector<Value> names;
    Object* css = c.self ? c.m.Get(c.self, "_css").AsObject() : nullptr;
    if (css)
        for (const std::string& name : c.m.EnumerableKeys(css)) names.push_back(Value(name));
    return Value(c.m.NewArray(std::move(names)));
}

Value Clear(NativeCall& c) {
    if (!c.self) return {};
    c.m.Set(c.self, "_css", Value(c.m.NewObject()));
    c.m.Set(c.self, "_styles", Value(c.m.NewObject()));
    return {};
}

// parseCSSFontFamily(name): the device font a generic CSS family names ("serif",
// "sans-serif", "mono", in any case); any other value as a string.
Value ParseFontFamily(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string name = c.m.ToString(c.args[0]);
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "mono") return Value("_typewriter");
    if (lower == "sans-serif") return Value("_sans");
    if (lower == "serif") return Value("_serif");
    return Value(name);
}

// load(url): reads the file on a later frame; onData parses it.
Value Load(NativeCall& c) {
    if (!c.self || c.Arg(0).IsNullish()) return Value::Bool(false);
    return Value::Bool(QueueLoad(c.m, Machine::LoadKind::Vars, c.self, c.m.ToString(c.Arg(0))));
}

// onData(text): onLoad(true) when the text parsed, onLoad(false) when it did not or
// nothing came.
Value OnData(NativeCall& c) {
    if (!c.self) return {};
    bool ok = false;
    if (!c.Arg(0).IsUndefined()) ok = c.m.ToBoolean(CallOwnMethod(c.m, c.self, "parse", {c.Arg(0)}));
    CallOwnMethod(c.m, c.self, "onLoad", {Value::Bool(ok)});
    return {};
}

}  // namespace

void InstallStyleSheet(Machine& m, Object* textField) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    const std::pair<const char*, NativeFunction> methods[] = {
        {"_copy", Copy},
        {"clear", Clear},
        {"getStyle", GetStyle},
        {"getStyleNames", GetStyleNames},
        {"load", Load},
        {"onData", OnData},
        {"parse", Parse},
        {"parseCSS", Parse},
        {"parseCSSFontFamily", ParseFontFamily},
        {"parseCSSInternal", ParseInternal},
        {"setStyle", SetStyle},
    };
    for (const auto& [name, fn] : methods) m.DefineMethod(proto, name, fn);
    textField->Define("StyleSheet", Value(ctor), kDontEnum | kDontDelete | kVersion7Up, m.caseSensitive);
}

}  // namespace flash::avm1
