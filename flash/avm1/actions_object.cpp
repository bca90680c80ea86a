// GetMember, SetMember, NewObject, NewMethod, InitArray, InitObject, TypeOf,
// InstanceOf, Enumerate, Enumerate2, Extends, CastOp, ImplementsOp, CallFunction,
// CallMethod.
#include "flash/avm1/activation.h"

namespace flash::avm1 {

namespace {

// The this of a method call: the object itself, or for super, the object super stands for.
Object* ThisFor(Object* o) { return o && o->kind == ObjectKind::Super ? o->superThis : o; }

// A call from a block whose clip has left the display list is not made, and a call
// that takes the block's clip off the list ends the block after it: such a block ends
// at its next call. A method of no object is no call at all.
template <typename MakeCall>
void GuardedCall(Activation& a, MakeCall makeCall) {
    if (a.ClipLeft()) {
        a.Push(Value());
        a.Halt();
        return;
    }
    a.Push(makeCall());
    if (a.ClipLeft()) a.Halt();
}

void CallMethod(Activation& a) {
    Machine& m = a.m;
    Value nameValue = a.Pop();
    Value target = a.Pop();
    std::vector<Value> args = a.PopArgs(a.PopCount());
    std::string name = nameValue.IsUndefined() ? std::string() : m.ToString(nameValue);
    if (name.empty()) {
        // No method name: the value itself is the function, called without a this.
        if (!target.IsObject()) {
            a.Push(m.Call(target, nullptr, std::move(args)));
            return;
        }
        GuardedCall(a, [&] { return m.Call(target, nullptr, std::move(args)); });
        return;
    }
    Object* self = target.IsObject() ? target.AsObject() : m.ToObject(target);
    if (!self) {
        a.Push(Value());
        return;
    }
    GuardedCall(a, [&] {
        Object* holder = nullptr;
        Value fn = m.Get(self, name, &holder);
        // super inside the method is the prototype above the one it was found on; a
        // method of the object itself counts as found on the object's prototype.
        if (holder == self) holder = nullptr;
        // A method reached through super counts as found where super's lookups begin,
        // wherever up the chain it really is: each super call climbs one prototype.
        if (self->kind == ObjectKind::Super) holder = self->superProto;
        return m.Call(fn, ThisFor(self), std::move(args), holder);
    });
}

void CallFunction(Activation& a) {
    Machine& m = a.m;
    std::string name = m.ToString(a.Pop());
    std::vector<Value> args = a.PopArgs(a.PopCount());
    GuardedCall(a, [&] {
        Object* scope = nullptr;
        Value fn = name.find_first_of(":/.") == std::string::npos ? LookupVariable(a, name, &scope)
                                                                  : GetVariable(a, name);
        // The function's this is the scope object it was found in (a with() object, a
        // function's activation, the timeline's clip); the timeline's clip for functions of
        // _global and for paths.
        if (!scope || scope == m.global) scope = a.TargetObject();
        Object* self = fn.IsObject() && fn.AsObject()->kind == ObjectKind::Super ? nullptr : scope;
        return m.Call(fn, self, std::move(args), nullptr, false);
    });
}

void NewObject(Activation& a) {
    Machine& m = a.m;
    std::string name = m.ToString(a.Pop());
    std::vector<Value> args = a.PopArgs(a.PopCount());
    GuardedCall(a, [&] {
        Value ctor = GetVariable(a, name);
        return m.Construct(ctor.AsObject(), std::move(args));
    });
}

void NewMethod(Activation& a) {
    Machine& m = a.m;
    Value nameValue = a.Pop();
    Value target = a.Pop();
    std::vector<Value> args = a.PopArgs(a.PopCount());
    std::string name = nameValue.IsUndefined() ? std::string() : m.ToString(nameValue);
    if (!target.IsObject()) {
        Value ctor = name.empty() ? target : m.GetMember(target, name);
        a.Push(m.Construct(ctor.AsObject(), std::move(args)));
        return;
    }
    GuardedCall(a, [&] {
        Value ctor = name.empty() ? target : m.GetMember(target, name);
        return m.Construct(ctor.AsObject(), std::move(args));
    });
}

void InitObject(Activation& a) {
    Machine& m = a.m;
    size_t count = a.PopCount();
    Object* o = m.NewObject();
    o->Define("constructor", Value(m.objectConstructor), kDontEnum | kDontDelete, m.caseSensitive);
    for (size_t i = 0; i < count; ++i) {
        Value v = a.Pop();
        std::string name = m.ToString(a.Pop());
        m.Set(o, name, std::move(v));
    }
    a.Push(Value(o));
}

void Enumerate(Activation& a, Object* o) {
    // undefined marks the end; the names come off the stack in the order the loop visits them.
    std::vector<std::string> keys = o ? a.m.EnumerableKeys(o) : std::vector<std::string>{};
    a.Push(Value());
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) a.Push(Value(*it));
}

void Extends(Activation& a) {
    Machine& m = a.m;
    Object* superclass = a.Pop().AsObject();
    Object* subclass = a.Pop().AsObject();
    if (!superclass || !subclass) return;
    Object* proto = m.NewObject();
    proto->SetProto(m.Get(superclass, "prototype").AsObject(), m.caseSensitive);
    proto->Define("__constructor__", Value(superclass), kDontEnum | kVersion6Up, m.caseSensitive);
    m.Set(subclass, "prototype", Value(proto));
}

void ImplementsOp(Activation& a) {
    Machine& m = a.m;
    Object* ctor = a.Pop().AsObject();
    size_t count = a.PopCount();
    std::vector<Value> interfaces = a.PopArgs(count);
    if (!ctor) return;
    for (const Value& v : interfaces) {
        if (Object* i = v.AsObject()) ctor->interfaces.push_back(i);
    }
    (void)m;
}

}  // namespace

void ObjectAction(Activation& a, Op op) {
    Machine& m = a.m;
    switch (op) {
    case Op::GetMember: {
        Value name = a.Pop();
        Value target = a.Pop();
        a.Push(m.GetMember(target, m.ToString(name)));
        break;
    }
    case Op::SetMember: {
        Value v = a.Pop();
        Value name = a.Pop();
        Value target = a.Pop();
        Object* o = target.AsObject();
        if (!o) break;
        std::string key = m.ToString(name);
        if (!key.empty()) m.Set(o, key, std::move(v));  // a property has a name
        break;
    }
    case Op::NewObject: NewObject(a); break;
    case Op::NewMethod: NewMethod(a); break;
    case Op::InitArray: {
        size_t count = a.PopCount();
        Object* array = m.NewArray(a.PopArgs(count));
        // An array literal knows Array as its permanent constructor.
        if (const Property* ctor = m.arrayProto->FindOwn("constructor", m.caseSensitive))
            array->Define("constructor", ctor->value, kDontEnum | kDontDelete, m.caseSensitive);
        a.Push(Value(array));
        break;
    }
    case Op::InitObject: InitObject(a); break;
    case Op::TypeOf: a.Push(Value(m.TypeOf(a.Pop()))); break;
    case Op::InstanceOf: {
        Object* ctor = a.Pop().AsObject();
        Value v = a.Pop();
        a.Push(Value::Bool(m.InstanceOf(v.AsObject(), ctor)));
        break;
    }
    case Op::CastOp: {
        Value v = a.Pop();
        Object* ctor = a.Pop().AsObject();
        a.Push(m.InstanceOf(v.AsObject(), ctor) ? v : Value::Null());
        break;
    }
    case Op::Enumerate: {
        Value v = GetVariable(a, m.ToString(a.Pop()));
        Enumerate(a, v.AsObject());
        break;
    }
    case Op::Enumerate2: Enumerate(a, a.Pop().AsObject()); break;
    case Op::Extends: Extends(a); break;
    case Op::ImplementsOp: ImplementsOp(a); break;
    case Op::CallFunction: CallFunction(a); break;
    case Op::CallMethod: CallMethod(a); break;
    default: break;
    }
}

}  // namespace flash::avm1
