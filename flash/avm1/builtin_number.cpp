// Number: the constructor, its constants and Number.prototype.toString(radix), valueOf.
#include <cfloat>
#include <cmath>

#include "flash/avm1/machine.h"
#include "flash/avm1/nan_identity.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

double SelfNumber(NativeCall& c) {
    if (c.self && c.self->kind == ObjectKind::Number) return c.self->primitive.AsNumber();
    return NAN;
}

// With no argument the value is 0; an argument is converted with ToNumber. Called without new, the
// result is a plain number, not an object.
Value Construct(NativeCall& c) {
    double n = c.args.empty() ? 0 : c.m.ToNumber(c.args[0]);
    // A converted value is a new number (a NaN of its own); a number stays itself.
    if (!c.args.empty() && !c.args[0].IsNumber()) n = Computed(n);
    if (!c.constructing) return Value(n);
    // Constructing turns the fresh object into a Number wrapper, so SelfNumber and ValueOf on it
    // read the stored primitive.
    c.self->kind = ObjectKind::Number;
    c.self->primitive = Value(n);
    return Value(c.self);
}

Value ToStringMethod(NativeCall& c) {
    // A missing or undefined radix means 10; any other value is converted to an integer by
    // ToIntClamped before NumberToRadixString uses it.
    int radix = c.Arg(0).IsUndefined() ? 10 : ToIntClamped(c.m.ToNumber(c.Arg(0)));
    return Value(NumberToRadixString(SelfNumber(c), radix));
}

Value ValueOf(NativeCall& c) { return Value(SelfNumber(c)); }

}  // namespace

void InstallNumber(Machine& m) {
    // The prototype is itself a Number wrapper holding 0, so Number.prototype.valueOf() gives 0
    // rather than the NaN SelfNumber gives for a non-Number this.
    Object* proto = m.New(ObjectKind::Number, m.objectProto);
    proto->primitive = Value(0);
    m.numberProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineMethod(proto, "valueOf", ValueOf);
    m.DefineBuiltin(ctor, "MAX_VALUE", Value(DBL_MAX));
    // This is the smallest positive subnormal double.
    m.DefineBuiltin(ctor, "MIN_VALUE", Value(4.9406564584124654e-324));
    m.DefineBuiltin(ctor, "NaN", Value(NAN));
    m.DefineBuiltin(ctor, "NEGATIVE_INFINITY", Value(-INFINITY));
    m.DefineBuiltin(ctor, "POSITIVE_INFINITY", Value(INFINITY));
    ctor->AddFlagsToAll(kDontEnum | kDontDelete | kReadOnly);
    m.DefineBuiltin(m.global, "Number", Value(ctor));
}

}  // namespace flash::avm1
