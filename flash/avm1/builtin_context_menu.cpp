// ContextMenu and ContextMenuItem: the menu a movie describes for its right click. The
// objects keep what scripts put in them; the player's window reads them when it shows
// its menu.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// The player's own entries, in the order they are made.
constexpr const char* kBuiltInItems[] = {"print", "forward_back", "rewind", "loop",
                                         "play",  "quality",      "zoom",   "save"};

// new ContextMenu(onSelect): every built-in entry shown and no custom entries.
Value ConstructMenu(NativeCall& c) {
    if (!c.constructing) return {};
    Machine& m = c.m;
    m.Set(c.self, "onSelect", c.Arg(0));
    Object* items = m.NewObject();
    for (const char* name : kBuiltInItems) m.Set(items, name, Value::Bool(true));
    m.Set(c.self, "builtInItems", Value(items));
    m.Set(c.self, "customItems", Value(m.NewArray()));
    return Value(c.self);
}

// hideBuiltInItems: every built-in entry of the menu's builtInItems object is hidden;
// a menu without one gets one.
Value HideBuiltInItems(NativeCall& c) {
    if (!c.self) return {};
    Machine& m = c.m;
    Value current = m.Get(c.self, "builtInItems");
    Object* items = current.AsObject();
    if (!items) {
        if (!current.IsUndefined()) return {};
        items = m.NewObject();
        m.Set(c.self, "builtInItems", Value(items));
    }
    for (const char* name : kBuiltInItems) m.Set(items, name, Value::Bool(false));
    return {};
}

// The object a copy of `v` is: its own copy method's answer when it has one.
Value CopyOf(Machine& m, const Value& v) {
    Object* o = v.AsObject();
    if (!o) return v;
    Value copy = m.Get(o, "copy");
    return m.IsCallable(copy) ? m.Call(copy, o, {}) : v;
}

// copy: a new ContextMenu, whatever object it is called on, with the same handler, a
// copy of the built-in settings (every enumerable property) and a copy of each custom
// entry. Values that are no objects are taken as they are.
Value CopyMenu(NativeCall& c) {
    if (!c.self) return {};
    Machine& m = c.m;
    Object* ctor = m.Get(m.global, "ContextMenu").AsObject();
    if (!ctor) return {};
    Object* menu = m.Construct(ctor, {m.Get(c.self, "onSelect")}).AsObject();
    if (!menu) return {};
    Value items = m.Get(c.self, "builtInItems");
    if (Object* from = items.AsObject()) {
        Object* copied = m.NewObject();
        for (const std::string& name : m.EnumerableKeys(from)) m.Set(copied, name, m.Get(from, name));
        items = Value(copied);
    }
    m.Set(menu, "builtInItems", items);
    Value custom = m.Get(c.self, "customItems");
    if (Object* list = custom.AsObject(); list && list->kind == ObjectKind::Array) {
        std::vector<Value> copies;
        for (size_t i = 0; i < list->elements.size(); ++i) copies.push_back(CopyOf(m, list->elements[i]));
        custom = Value(m.NewArray(std::move(copies)));
    }
    m.Set(menu, "customItems", custom);
    return Value(menu);
}

// new ContextMenuItem(caption, onSelect, separatorBefore, enabled, visible): the flags
// default to no separator, enabled and visible.
Value ConstructItem(NativeCall& c) {
    if (!c.constructing) return {};
    Machine& m = c.m;
    m.Set(c.self, "caption", c.Arg(0));
    m.Set(c.self, "onSelect", c.Arg(1));
    m.Set(c.self, "separatorBefore", c.args.size() > 2 ? c.Arg(2) : Value::Bool(false));
    m.Set(c.self, "enabled", c.args.size() > 3 ? c.Arg(3) : Value::Bool(true));
    m.Set(c.self, "visible", c.args.size() > 4 ? c.Arg(4) : Value::Bool(true));
    return Value(c.self);
}

Value CopyItem(NativeCall& c) {
    if (!c.self) return {};
    Machine& m = c.m;
    Object* ctor = m.Get(c.self, "constructor").AsObject();
    if (!ctor) return {};
    std::vector<Value> args;
    for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
        args.push_back(m.Get(c.self, name));
    return m.Construct(ctor, std::move(args));
}

}  // namespace

void InstallContextMenu(Machine& m) {
    Object* menuProto = m.NewObject();
    Object* menu = m.NewNative(ConstructMenu, menuProto);
    m.DefineMethod(menuProto, "copy", CopyMenu);
    m.DefineMethod(menuProto, "hideBuiltInItems", HideBuiltInItems);
    m.DefineBuiltin(m.global, "ContextMenu", Value(menu));

    Object* itemProto = m.NewObject();
    Object* item = m.NewNative(ConstructItem, itemProto);
    m.DefineMethod(itemProto, "copy", CopyItem);
    m.DefineBuiltin(m.global, "ContextMenuItem", Value(item));
}

}  // namespace flash::avm1
