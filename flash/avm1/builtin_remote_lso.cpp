// RemoteLSOUsage: how much a server's pages keep in remotely stored shared objects.
// Movies play here from local files, with no server page to ask, so getURLPageSupport
// has no answer to give.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Construct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }

Value NoAnswer(NativeCall&) { return {}; }

}  // namespace

void InstallRemoteLsoUsage(Machine& m) {
    Object* ctor = m.NewNative(Construct, m.NewObject());
    ctor->Define("getURLPageSupport", Value(m.NewNative(NoAnswer)), kDontEnum, m.caseSensitive);
    m.DefineBuiltin(m.global, "RemoteLSOUsage", Value(ctor));
}

}  // namespace flash::avm1
