#include "flash/script_handlers.h"

#include "flash/avm1/limits.h"
#include "flash/avm1/object.h"

namespace flash {

bool ClipHasHandler(const avm1::DisplayHandle& clip, const std::string& handlerName, bool caseSensitive) {
    const avm1::Object* object = clip.ScriptObject();
    for (int hops = 0; object && hops < avm1::kMaxPrototypeChain; ++hops, object = object->proto) {
        if (const avm1::Property* p = object->FindOwn(handlerName, caseSensitive)) {
            const avm1::Object* value = p->value.AsObject();
            return value && value->IsFunction();
        }
    }
    return false;
}

bool ClipDefinesName(const avm1::DisplayHandle& clip, const std::string& name, bool caseSensitive) {
    const avm1::Object* object = clip.ScriptObject();
    for (int hops = 0; object && hops < avm1::kMaxPrototypeChain; ++hops, object = object->proto)
        if (object->FindOwn(name, caseSensitive)) return true;
    return false;
}

}  // namespace flash
