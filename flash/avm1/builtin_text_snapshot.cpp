// TextSnapshot: the static text of a clip as a script reads it. The engine does not
// hand the characters of static text to scripts, so a snapshot has no text to give:
// every query answers undefined, as it does for a snapshot of nothing.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    return Value(c.self);
}

Value NoText(NativeCall&) { return {}; }

}  // namespace

void InstallTextSnapshot(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    for (const char* name : {"getCount", "setSelected", "getSelected", "getText", "getSelectedText",
                             "hitTestTextNearPos", "findText", "setSelectColor", "getTextRunInfo"}) {
        // Enumerable, and seen from version 6 on.
        proto->Define(name, Value(m.NewNative(NoText)), kVersion6Up, m.caseSensitive);
    }
    m.DefineBuiltin(m.global, "TextSnapshot", Value(ctor));
}

}  // namespace flash::avm1
