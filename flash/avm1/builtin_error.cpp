// Error: the constructor and Error.prototype (name, message, toString), and
// AsSetupError, which bases constructors on Error.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// new Error(message): a message that is not undefined becomes the object's own
// message, kept as the value given. Called as a function, Error makes nothing.
Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    if (!c.Arg(0).IsUndefined()) c.m.Set(c.self, "message", c.Arg(0));
    return Value(c.self);
}

// toString gives the message as it is, whatever its type.
Value ToStringMethod(NativeCall& c) { return c.self ? c.m.Get(c.self, "message") : Value(); }

// AsSetupError("Name1,Name2,..."): for each name of the list, a new object made by
// whatever _global.Error is at the time, called from AsSetupError; a constructor of
// that name in _global gets it as its prototype, so that its objects are Errors.
// Anything but a string names nothing.
Value AsSetupError(NativeCall& c) {
    if (!c.Arg(0).IsString()) return {};
    const std::string names = c.Arg(0).AsString();
    struct RestoreRunning {
        Machine& m;
        Object* previous;
        ~RestoreRunning() { m.runningFunction = previous; }
    } restore{c.m, c.m.runningFunction};
    c.m.runningFunction = c.callee;
    size_t start = 0;
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        std::string name = names.substr(start, comma - start);
        start = comma + 1;
        Object* error = c.m.Get(c.m.global, "Error").AsObject();
        if (!error) continue;
        Value made = c.m.Construct(error, {});
        Object* subclass = name.empty() ? nullptr : c.m.Get(c.m.global, name).AsObject();
        if (subclass && made.IsObject() && subclass->IsFunction()) c.m.Set(subclass, "prototype", made);
    }
    return {};
}

}  // namespace

void InstallError(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineBuiltin(proto, "name", Value("Error"));
    m.DefineBuiltin(proto, "message", Value("Error"));
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineBuiltin(m.global, "Error", Value(ctor));
    m.global->Define("AsSetupError", Value(m.NewNative(AsSetupError, m.NewObject())), kDontEnum | kDontDelete,
                     m.caseSensitive);
}

}  // namespace flash::avm1
