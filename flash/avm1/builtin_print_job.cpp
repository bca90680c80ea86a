// PrintJob: this engine has no printer to talk to (System.capabilities.hasPrinting is
// false), so a job never starts and no page is added.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// The first job made gives the prototype its page properties; they stay unknown
// (undefined) as no job ever starts.
Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    if (Object* proto = c.self->proto) {
        for (const char* name : {"paperWidth", "paperHeight", "pageWidth", "pageHeight", "orientation"}) {
            if (!proto->FindOwn(name, c.m.caseSensitive))
                proto->Define(name, Value(), kDontEnum | kDontDelete | kReadOnly, c.m.caseSensitive);
        }
    }
    return Value(c.self);
}

Value Refuse(NativeCall&) { return Value::Bool(false); }
Value Nothing(NativeCall&) { return {}; }

}  // namespace

void InstallPrintJob(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "start", Refuse);
    m.DefineMethod(proto, "addPage", Refuse);
    m.DefineMethod(proto, "send", Nothing);
    // Movies see it from version 6 on.
    m.global->Define("PrintJob", Value(ctor), kDontEnum | kVersion6Up, m.caseSensitive);
}

}  // namespace flash::avm1
