// Mouse: hide and show the pointer, and the listeners told of the mouse's buttons,
// moves and wheel.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;

// Both answer whether the pointer was shown before the call (1 or 0).
Value SetVisible(Machine& m, bool visible) {
    bool was = m.pointerVisible;
    m.pointerVisible = visible;
    m.host.SetPointerVisible(visible);
    return Value(was ? 1.0 : 0.0);
}

Value Hide(NativeCall& c) { return SetVisible(c.m, false); }
Value Show(NativeCall& c) { return SetVisible(c.m, true); }

}  // namespace

void InstallMouse(Machine& m) {
    Object* mouse = NewPlayerBroadcaster(m);
    mouse->Define("hide", Value(m.NewNative(Hide)), kFixed, m.caseSensitive);
    mouse->Define("show", Value(m.NewNative(Show)), kFixed, m.caseSensitive);
    mouse->Define("constructor", m.Get(m.global, "Object"), kFixed, m.caseSensitive);
    m.mouseObject = mouse;
    m.DefineBuiltin(m.global, "Mouse", Value(mouse));
}

}  // namespace flash::avm1
