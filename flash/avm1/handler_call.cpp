#include "flash/avm1/handler_call.h"

#include <utility>

namespace flash::avm1 {

void CallHandler(Machine& m, Object* target, const std::string& name, std::vector<Value> args) {
    m.actionsThisCall = 0;
    try {
        Object* holder = nullptr;
        Value handler = m.Get(target, name, &holder);
        if (m.IsCallable(handler)) m.Call(handler, target, std::move(args), holder);
    } catch (const ScriptAbort&) {
    } catch (const ScriptThrow&) {}
}

}  // namespace flash::avm1
