// Function: Function.prototype.call and apply.
#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Gives the object a called function runs with: an object argument as itself, any other
// non-nullish value converted with ToObject.
Object* ThisArgument(Machine& m, const Value& v) {
    if (v.IsNullish()) return m.global;  // call(undefined) runs with _global as this
    return v.IsObject() ? v.AsObject() : m.ToObject(v);
}

// Arg(0) becomes this and the rest are passed on in order, so call() or call(x) passes no
// arguments.
Value Call(NativeCall& c) {
    std::vector<Value> args;
    if (c.args.size() > 1) args.assign(c.args.begin() + 1, c.args.end());
    return c.m.Call(Value(c.self), ThisArgument(c.m, c.Arg(0)), std::move(args));
}

Value Apply(NativeCall& c) {
    std::vector<Value> args;
    // A second argument that is not an object passes no arguments; an Array passes its elements as
    // stored.
    if (Object* list = c.Arg(1).AsObject()) {
        if (list->kind == ObjectKind::Array) {
            args = list->elements;
        } else {
            double n = c.m.ToNumber(c.m.Get(list, "length"));
            // Other objects are read as length and indexed members, at most kMaxApplyArguments; a
            // NaN or negative length reads none. Length 2 reads "0" and "1".
            for (size_t i = 0; n > 0 && i < n && i < kMaxApplyArguments; ++i) {
                args.push_back(c.m.Get(list, std::to_string(i)));
            }
        }
    }
    return c.m.Call(Value(c.self), ThisArgument(c.m, c.Arg(0)), std::move(args));
}

// With new the object made by the machine is returned; a plain call returns a fresh empty object.
Value Construct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(c.m.NewObject()); }

}  // namespace

void InstallFunction(Machine& m) {
    Object* proto = m.functionProto;
    Object* ctor = m.functionConstructor;
    ctor->native = Construct;
    // The prototype and constructor links are set both ways, not enumerable and not deletable.
    ctor->Define("prototype", Value(proto), kDontEnum | kDontDelete, m.caseSensitive);
    proto->Define("constructor", Value(ctor), kDontEnum | kDontDelete, m.caseSensitive);
    m.DefineMethod(proto, "call", Call);
    m.DefineMethod(proto, "apply", Apply);
    m.DefineBuiltin(m.global, "Function", Value(ctor));
}

}  // namespace flash::avm1
