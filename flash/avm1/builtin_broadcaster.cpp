// AsBroadcaster: initialize(object) gives an object a list of listeners and the
// methods that manage it and send a message to every listener.
#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// The listeners of the object, a copy taken before any of them runs.
std::vector<Value> Listeners(Machine& m, Object* self) {
    std::vector<Value> out;
    Object* list = self ? m.Get(self, "_listeners").AsObject() : nullptr;
    if (!list) return out;
    if (list->kind == ObjectKind::Array) return list->elements;
    double length = m.ToNumber(m.Get(list, "length"));
    for (size_t i = 0; i < kMaxArrayLength && static_cast<double>(i) < length; ++i) {
        out.push_back(m.Get(list, std::to_string(i)));
    }
    return out;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.Type() != b.Type()) return false;
    switch (a.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::Boolean: return a.AsBool() == b.AsBool();
    case ValueType::Number: return a.AsNumber() == b.AsNumber();
    case ValueType::String: return a.AsString() == b.AsString();
    case ValueType::Object: return a.AsObject() == b.AsObject();
    }
    return false;
}

Object* ListenerArray(NativeCall& c) {
    Object* list = c.self ? c.m.Get(c.self, "_listeners").AsObject() : nullptr;
    return list && list->kind == ObjectKind::Array ? list : nullptr;
}

// addListener(listener): moved to the end when it is already there.
Value AddListener(NativeCall& c) {
    if (Object* list = ListenerArray(c)) {
        auto& e = list->elements;
        std::erase_if(e, [&](const Value& v) { return SameValue(v, c.Arg(0)); });
        if (e.size() >= kMaxArrayLength) throw ScriptAbort{};
        e.push_back(c.Arg(0));
    }
    return Value::Bool(true);
}

Value RemoveListener(NativeCall& c) {
    Object* list = ListenerArray(c);
    if (!list) return Value::Bool(false);
    auto& e = list->elements;
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (SameValue(*it, c.Arg(0))) {
            e.erase(it);
            return Value::Bool(true);
        }
    }
    return Value::Bool(false);
}

// broadcastMessage(name, args...): true when a listener was not undefined or null.
Value BroadcastMessage(NativeCall& c) {
    std::vector<Value> listeners = Listeners(c.m, c.self);
    bool sent = false;
    std::string name = c.m.ToString(c.Arg(0));
    std::vector<Value> args(c.args.size() > 1 ? c.args.begin() + 1 : c.args.end(), c.args.end());
    for (const Value& l : listeners) {
        Object* o = c.m.ToObject(l);
        if (!o) continue;
        sent = true;
        Object* holder = nullptr;
        Value fn = c.m.Get(o, name, &holder);
        if (c.m.IsCallable(fn)) c.m.Call(fn, o, args, holder);
    }
    return sent ? Value::Bool(true) : Value();
}

// A broadcaster's list starts empty and, like an array literal, knows Array as its
// constructor.
Value NewListenerList(Machine& m) {
    Object* list = m.NewArray();
    if (const Property* ctor = m.arrayProto->FindOwn("constructor", m.caseSensitive))
        list->Define("constructor", ctor->value, kDontEnum | kDontDelete, m.caseSensitive);
    return Value(list);
}

// Every broadcaster gets a broadcastMessage function object of its own.
Value NewBroadcastMessage(Machine& m) {
    Object* fn = m.NewNative(BroadcastMessage);
    if (m.broadcastMessage) fn->nativeId = m.broadcastMessage->nativeId;
    return Value(fn);
}

// addListener and removeListener are whatever the broadcaster holds now;
// broadcastMessage is always a fresh copy of the built-in one.
void InitializeBroadcaster(Machine& m, Object* o, uint16_t flags, Object* broadcaster) {
    o->Define("_listeners", NewListenerList(m), flags, m.caseSensitive);
    if (broadcaster) {
        o->Define("addListener", m.Get(broadcaster, "addListener"), flags, m.caseSensitive);
        o->Define("removeListener", m.Get(broadcaster, "removeListener"), flags, m.caseSensitive);
    }
    o->Define("broadcastMessage", NewBroadcastMessage(m), flags, m.caseSensitive);
}

// Broadcasters made by AsBroadcaster.initialize have permanent members.
Value Initialize(NativeCall& c) {
    Object* o = c.Arg(0).AsObject();
    if (!o) return {};
    InitializeBroadcaster(c.m, o, kDontEnum | kDontDelete, c.self ? c.self : c.callee);
    return {};
}

Value Construct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }

}  // namespace

void InitializeBroadcaster(Machine& m, Object* o, uint16_t flags) {
    InitializeBroadcaster(m, o, flags, m.asBroadcaster);
}

Object* NewBroadcaster(Machine& m, uint8_t flags) {
    Object* o = m.NewObject();
    InitializeBroadcaster(m, o, flags);
    return o;
}

Object* NewPlayerBroadcaster(Machine& m) {
    constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;
    Object* o = NewBroadcaster(m, kFixed | kVersion6Up);
    if (Property* proto = o->FindOwn(Object::kProtoName, m.caseSensitive)) o->SetFlags(*proto, kFixed);
    return o;
}

bool Broadcast(Machine& m, Object* source, const std::string& message, std::vector<Value> args) {
    if (!source) return false;
    args.insert(args.begin(), Value(message));
    try {
        return !m.Call(Value(m.broadcastMessage), source, std::move(args)).IsUndefined();
    } catch (const ScriptAbort&) {
    } catch (const ScriptThrow&) {}
    return false;
}

void InstallBroadcaster(Machine& m) {
    Object* ctor = m.NewNative(Construct, m.NewObject());
    m.DefineMethod(ctor, "initialize", Initialize);
    m.DefineMethod(ctor, "addListener", AddListener);
    m.DefineMethod(ctor, "removeListener", RemoveListener);
    m.broadcastMessage = m.DefineMethod(ctor, "broadcastMessage", BroadcastMessage);
    m.asBroadcaster = ctor;
    m.DefineBuiltin(m.global, "AsBroadcaster", Value(ctor));
}

}  // namespace flash::avm1
