// flash.external.ExternalInterface: calls between the movie and the program that
// embeds it. A projector has no such container, so the interface is not available:
// nothing can be called out and no callback can be offered.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    return Value(c.self);
}

// addCallback(name, instance, method): refused, there is no container to call in.
Value AddCallback(NativeCall&) { return Value::Bool(false); }

// call(name, args...): the container's answer, which is null without a container.
Value Call(NativeCall&) { return Value::Null(); }

}  // namespace

void InstallExternalInterface(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    constexpr uint16_t kFixed = kDontEnum | kDontDelete | kReadOnly;
    ctor->Define("available", Value::Bool(false), kFixed, m.caseSensitive);
    ctor->Define("addCallback", Value(m.NewNative(AddCallback)), kFixed, m.caseSensitive);
    ctor->Define("call", Value(m.NewNative(Call)), kFixed, m.caseSensitive);
    FlashPackage(m, "external")->Define("ExternalInterface", Value(ctor), 0, m.caseSensitive);
}

}  // namespace flash::avm1
