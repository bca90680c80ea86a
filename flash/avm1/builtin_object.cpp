// Object: the constructor and Object.prototype.
#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// An object argument is returned as it is, even under new, and the fresh self is dropped. A
// non-nullish primitive is wrapped by ToObject. Only null or undefined under new keeps self.
Value Construct(NativeCall& c) {
    Value v = c.Arg(0);
    if (v.IsObject()) return v;
    if (!v.IsNullish()) return Value(c.m.ToObject(v));
    if (c.constructing) return Value(c.self);
    // Called as a function, Object makes a bare object: no prototype, so it converts
    // to undefined.
    return Value(c.m.New(ObjectKind::Plain, nullptr));
}

Value ToStringMethod(NativeCall& c) {
    if (c.self && c.self->kind == ObjectKind::Function) return Value("[type Function]");
    return Value("[object Object]");
}

// Only String, Number and Boolean wrappers unwrap to their primitive; every other object answers
// with itself.
Value ValueOf(NativeCall& c) {
    if (c.self && (c.self->kind == ObjectKind::String || c.self->kind == ObjectKind::Number ||
                   c.self->kind == ObjectKind::Boolean)) {
        return c.self->primitive;
    }
    return Value(c.self);
}

Value HasOwnProperty(NativeCall& c) {
    if (!c.self) return Value::Bool(false);
    std::string name = c.m.ToString(c.Arg(0));
    // Array elements count as own properties without being stored as such. For example, with 3
    // elements, "2" is true and "3" falls through to the ordinary lookup. A name ArrayIndex
    // rejects (negative) falls through too.
    if (c.self->kind == ObjectKind::Array) {
        long i = Machine::ArrayIndex(name);
        if (i >= 0 && static_cast<size_t>(i) < c.self->elements.size()) return Value::Bool(true);
    }
    // A property marked absent in version 6 is no own property to hasOwnProperty.
    const Property* p = c.self->FindOwn(name, c.m.caseSensitive);
    return Value::Bool(p && !(p->flags & kNotVersion6));
}

Value IsPropertyEnumerable(NativeCall& c) {
    if (!c.self) return Value::Bool(false);
    const Property* p = c.self->FindOwn(c.m.ToString(c.Arg(0)), c.m.caseSensitive);
    return Value::Bool(p && !(p->flags & kDontEnum));
}

// The walk starts at the argument's prototype, not the argument itself, so o.isPrototypeOf(o) is
// false unless the chain leads back to o. The kMaxPrototypeChain cap ends a looping chain.
Value IsPrototypeOf(NativeCall& c) {
    Object* o = c.Arg(0).AsObject();
    for (int i = 0; o && i < kMaxPrototypeChain; ++i) {
        o = o->ProtoFor(c.m.walkProtoHidden);
        if (o == c.self) return Value::Bool(true);
    }
    return Value::Bool(false);
}

// addProperty(name, getter, setter): setter may be null for a read-only property.
Value AddProperty(NativeCall& c) {
    std::string name = c.m.ToString(c.Arg(0));
    Object* getter = c.Arg(1).AsObject();
    Value setterValue = c.Arg(2);
    // An empty name, or a getter that is not a function, is refused with false.
    if (!c.self || name.empty() || !getter || !getter->IsFunction()) return Value::Bool(false);
    Object* setter = setterValue.AsObject();
    if (setter && !setter->IsFunction()) return Value::Bool(false);
    // The setter must be a function or exactly null; undefined or any other non-object is refused.
    if (!setter && !setterValue.IsNull()) return Value::Bool(false);
    Property* existing = c.self->FindOwn(name, c.m.caseSensitive);
    // Redefining keeps the existing property's flags, such as kDontEnum, while its stored value is
    // reset to undefined.
    uint16_t flags = existing ? existing->flags : 0;
    Property& p = c.self->Define(name, Value(), flags, c.m.caseSensitive);
    p.getter = getter;
    p.setter = setter;
    return Value::Bool(true);
}

// watch(name, callback, userData): callback must be a function.
Value Watch(NativeCall& c) {
    if (!c.self || c.args.size() < 2) return Value::Bool(false);
    Object* callback = c.Arg(1).AsObject();
    if (!callback || !callback->IsFunction()) return Value::Bool(false);
    std::string name = c.m.ToString(c.Arg(0));
    // A second watch on the same name replaces the callback and user data of the existing watcher
    // instead of adding another one.
    Watcher* w = c.m.FindWatcher(c.self, name);
    if (!w) {
        c.self->watchers.push_back(Watcher{PropertyKey(name, c.m.caseSensitive), name});
        w = &c.self->watchers.back();
    }
    w->callback = callback;
    w->userData = c.Arg(2);
    return Value::Bool(true);
}

Value Unwatch(NativeCall& c) {
    if (!c.self || c.args.empty()) return Value::Bool(false);
    // The key is built with the same case rule Watch uses. The result is true only when a watcher
    // was actually removed.
    std::string key = PropertyKey(c.m.ToString(c.Arg(0)), c.m.caseSensitive);
    return Value::Bool(std::erase_if(c.self->watchers, [&](const Watcher& w) { return w.key == key; }) > 0);
}

// registerClass(name, constructor): the clips of the symbol exported as `name` are
// made objects of the class; null takes the registration back.
Value RegisterClass(NativeCall& c) {
    if (c.args.size() < 2) return Value::Bool(false);
    std::string name = c.m.ToString(c.args[0]);
    // Null erases the name and returns true even when nothing was registered. A missing or
    // non-function constructor gives false.
    if (c.args[1].IsNull()) {
        c.m.registeredClasses.erase(name);
        return Value::Bool(true);
    }
    Object* ctor = c.args[1].AsObject();
    if (!ctor || !ctor->IsFunction()) return Value::Bool(false);
    c.m.registeredClasses[name] = ctor;
    return Value::Bool(true);
}

}  // namespace

void InstallObject(Machine& m) {
    Object* proto = m.objectProto;
    Object* ctor = m.NewNative(Construct, proto);
    m.objectConstructor = ctor;
    m.DefineMethod(proto, "toString", ToStringMethod);
    m.DefineMethod(proto, "toLocaleString", ToStringMethod);
    m.DefineMethod(proto, "valueOf", ValueOf);
    m.DefineMethod(proto, "hasOwnProperty", HasOwnProperty);
    // Table 101 gets these functions at indexes 0 to 7 in this order. Some of them are also the
    // prototype's methods above.
    int index = 0;
    for (NativeFunction fn : {Watch, Unwatch, AddProperty, ValueOf, ToStringMethod, HasOwnProperty,
                              IsPrototypeOf, IsPropertyEnumerable}) {
        m.RegisterNative(101, index++, fn);
    }
    // These are there from version 6 on.
    struct Method {
        const char* name;
        NativeFunction fn;
    };
    for (const Method& method :
         {Method{"isPropertyEnumerable", IsPropertyEnumerable}, Method{"isPrototypeOf", IsPrototypeOf},
          Method{"addProperty", AddProperty}, Method{"watch", Watch}, Method{"unwatch", Unwatch}}) {
        proto->Define(method.name, Value(m.NewNative(method.fn)), kDontEnum | kDontDelete | kVersion6Up,
                      m.caseSensitive);
    }
    // registerClass is defined before AddFlagsToAll, so it also becomes read-only, undeletable and
    // hidden from enumeration.
    m.DefineBuiltin(ctor, "registerClass", Value(m.NewNative(RegisterClass)));
    // Object's own properties are constants.
    ctor->AddFlagsToAll(kDontEnum | kDontDelete | kReadOnly);
    m.DefineBuiltin(m.global, "Object", Value(ctor));
}

}  // namespace flash::avm1
