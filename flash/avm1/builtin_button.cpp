// Button: the class of button objects (version 6 on), with the settings every button
// starts with.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    return Value(c.self);
}

Value GetDepth(NativeCall& c) {
    DisplayHandle* clip = c.m.ClipOf(c.self);
    return clip ? Value(clip->GetDepth()) : Value();
}

}  // namespace

void InstallButton(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    proto->Define("useHandCursor", Value::Bool(true), 0, m.caseSensitive);
    proto->Define("enabled", Value::Bool(true), 0, m.caseSensitive);
    proto->Define("getDepth", Value(m.NewNative(GetDepth)), 0, m.caseSensitive);
    m.global->Define("Button", Value(ctor), kDontEnum | kVersion6Up, m.caseSensitive);
    m.buttonProto = proto;
}

}  // namespace flash::avm1
