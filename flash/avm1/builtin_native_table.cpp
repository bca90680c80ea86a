// The numbers of the built-ins that ASnative and ASSetNative reach: for each table, its
// methods in the order of their numbers, taken from the objects that carry them. The
// functions themselves learn their numbers, so that a function ASnative makes equals
// the built-in it stands for.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

struct NativeTable {
    int table;
    Object* holder;
    std::vector<const char*> names;
};

void Register(Machine& m, const NativeTable& t) {
    if (!t.holder) return;
    int index = 0;
    for (const char* name : t.names) {
        const Property* p = t.holder->FindOwn(name, m.caseSensitive);
        Object* fn = p ? p->value.AsObject() : nullptr;
        if (fn && fn->native) {
            m.RegisterNative(t.table, index, fn->native);
            fn->nativeId = NativeId(t.table, index);
        }
        ++index;
    }
}

// The getter and setter of an accessor take two numbers in a row, from `index`.
void RegisterAccessor(Machine& m, Object* holder, const char* name, int table, int index) {
    const Property* p = holder ? holder->FindOwn(name, m.caseSensitive) : nullptr;
    if (!p) return;
    Object* functions[] = {p->getter, p->setter};
    for (Object* fn : functions) {
        if (fn && fn->native) {
            m.RegisterNative(table, index, fn->native);
            fn->nativeId = NativeId(table, index);
        }
        ++index;
    }
}

}  // namespace

void InstallNativeTable(Machine& m) {
    auto object = [&](Object* o, const char* name) {
        const Property* p = o ? o->FindOwn(name, m.caseSensitive) : nullptr;
        return p ? p->value.AsObject() : nullptr;
    };
    Object* date = object(m.global, "Date");
    const NativeTable tables[] = {
        {5, m.mouseObject, {"show", "hide"}},
        {103,
         object(date, "prototype"),
         {"getFullYear",     "getYear",           "getMonth",      "getDate",           "getDay",
          "getHours",        "getMinutes",        "getSeconds",    "getMilliseconds",   "setFullYear",
          "setMonth",        "setDate",           "setHours",      "setMinutes",        "setSeconds",
          "setMilliseconds", "getTime",           "setTime",       "getTimezoneOffset", "toString",
          "setYear",         "getUTCFullYear",    "getUTCYear",    "getUTCMonth",       "getUTCDate",
          "getUTCDay",       "getUTCHours",       "getUTCMinutes", "getUTCSeconds",     "getUTCMilliseconds",
          "setUTCFullYear",  "setUTCMonth",       "setUTCDate",    "setUTCHours",       "setUTCMinutes",
          "setUTCSeconds",   "setUTCMilliseconds"}},
        {200,
         object(m.global, "Math"),
         {"abs", "min", "max", "sin", "cos", "atan2", "tan", "exp", "log", "sqrt", "round", "random", "floor",
          "ceil", "atan", "asin", "acos", "pow"}},
    };
    for (const NativeTable& t : tables) Register(m, t);
    RegisterAccessor(m, m.stageObject, "scaleMode", 666, 1);
}

}  // namespace flash::avm1
