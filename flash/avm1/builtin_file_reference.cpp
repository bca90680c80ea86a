// flash.net.FileReferenceList: a broadcaster of the files a user picks. The engine has
// no file dialog to show, so browse opens nothing and answers false.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Each list has its own listeners and an empty list of files.
Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    c.self->Define("_listeners", Value(c.m.NewArray()), 0, c.m.caseSensitive);
    c.self->Define("fileList", Value(c.m.NewArray()), 0, c.m.caseSensitive);
    return Value(c.self);
}

Value Browse(NativeCall&) { return Value::Bool(false); }

}  // namespace

void InstallFileReferenceList(Machine& m) {
    Object* proto = NewBroadcaster(m, kDontEnum | kDontDelete);
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "browse", Browse);
    m.DefineBuiltin(FlashPackage(m, "net"), "FileReferenceList", Value(ctor));
}

}  // namespace flash::avm1
