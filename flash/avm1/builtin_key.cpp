// Key: the state of the keyboard (isDown, isToggled, the last key's code and
// character) and the listeners told of every key pressed and released.
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;

// isDown(code): converts the code with ToNumber, then ToInt32, before asking the host; with no
// argument it answers undefined, not false.
Value IsDown(NativeCall& c) {
    if (c.args.empty()) return {};
    return Value::Bool(c.m.host.IsKeyDown(ToInt32(c.m.ToNumber(c.Arg(0)))));
}

Value IsToggled(NativeCall& c) {
    if (c.args.empty()) return {};
    return Value::Bool(c.m.host.IsKeyToggled(ToInt32(c.m.ToNumber(c.Arg(0)))));
}

// getCode and getAscii give the host's record of the most recent key as numbers.
Value GetCode(NativeCall& c) { return Value(double(c.m.host.LastKeyCode())); }
Value GetAscii(NativeCall& c) { return Value(double(c.m.host.LastKeyAscii())); }
Value IsAccessible(NativeCall&) { return Value::Bool(false); }

}  // namespace

void InstallKey(Machine& m) {
    // Key is a single broadcaster object, not a class, so scripts can add listeners to it.
    Object* key = NewPlayerBroadcaster(m);
    static const std::pair<const char*, int> kConstants[] = {
        {"ALT", 18},    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46},
        {"DOWN", 40},   {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},
        {"INSERT", 45}, {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},
        {"SHIFT", 16},  {"SPACE", 32},    {"TAB", 9},       {"UP", 38},
    };
    // Each key-code constant gets the fixed flags: scripts cannot enumerate, delete or overwrite
    // it. The name follows the machine's case sensitivity.
    for (const auto& [name, code] : kConstants)
        key->Define(name, Value(double(code)), kFixed, m.caseSensitive);
    struct Method {
        const char* name;
        NativeFunction fn;
    };
    static const Method kMethods[] = {{"getAscii", GetAscii},
                                      {"getCode", GetCode},
                                      {"isAccessible", IsAccessible},
                                      {"isDown", IsDown},
                                      {"isToggled", IsToggled}};
    for (const Method& method : kMethods)
        key->Define(method.name, Value(m.NewNative(method.fn)), kFixed, m.caseSensitive);
    // Key's constructor is the global Object as it exists at install time.
    key->Define("constructor", m.Get(m.global, "Object"), kFixed, m.caseSensitive);
    // The machine keeps this object as keyObject.
    m.keyObject = key;
    m.DefineBuiltin(m.global, "Key", Value(key));
}

}  // namespace flash::avm1
