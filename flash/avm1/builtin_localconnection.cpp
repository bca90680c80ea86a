// LocalConnection: movies talking to each other by connection name. This engine runs
// one movie, so a message reaches only a receiver connected in the same movie; it is
// delivered on the next frame, and the sender's onStatus hears whether it arrived.
#include <algorithm>
#include <cctype>

#include "flash/avm1/handler_call.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Connection names match whatever their case.
std::string NameKey(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return key;
}

// The name `receiver` is connected under; empty when it is not connected.
std::string ConnectedName(Machine& m, Object* receiver) {
    for (const auto& [name, o] : m.localConnections) {
        if (o == receiver) return name;
    }
    return {};
}

Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    return Value(c.self);
}

// connect(name): true when the object now receives under a non-empty name that no
// other object holds and that names no domain (no colon).
Value Connect(NativeCall& c) {
    if (!c.self || !c.Arg(0).IsString()) return Value::Bool(false);
    const std::string name = c.Arg(0).AsString();
    if (name.empty() || name.find(':') != std::string::npos) return Value::Bool(false);
    if (!ConnectedName(c.m, c.self).empty()) return Value::Bool(false);
    std::string key = NameKey(name);
    if (c.m.localConnections.count(key)) return Value::Bool(false);
    c.m.localConnections[key] = c.self;
    return Value::Bool(true);
}

Value Close(NativeCall& c) {
    std::string name = c.self ? ConnectedName(c.m, c.self) : std::string();
    if (!name.empty()) c.m.localConnections.erase(name);
    return {};
}

// A movie played from a file belongs to the local host.
Value Domain(NativeCall&) { return Value("localhost"); }

// send(name, method, args...): queues the call; false when the name or the method is
// missing or the method is one of LocalConnection's own.
Value Send(NativeCall& c) {
    if (!c.self || c.args.size() < 2 || !c.Arg(0).IsString() || !c.Arg(1).IsString()) {
        return Value::Bool(false);
    }
    const std::string name = c.Arg(0).AsString();
    std::string method = NameKey(c.Arg(1).AsString());
    if (name.empty() || method.empty()) return Value::Bool(false);
    for (const char* reserved :
         {"send", "connect", "close", "domain", "onstatus", "allowdomain", "allowinsecuredomain"}) {
        if (method == reserved) return Value::Bool(false);
    }
    c.m.localMessages.push_back(
        {c.self, NameKey(name), c.Arg(1).AsString(), std::vector<Value>(c.args.begin() + 2, c.args.end())});
    return Value::Bool(true);
}

}  // namespace

void InstallLocalConnection(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "close", Close);
    m.DefineMethod(proto, "connect", Connect);
    m.DefineMethod(proto, "domain", Domain);
    m.DefineMethod(proto, "send", Send);
    m.DefineBuiltin(m.global, "LocalConnection", Value(ctor));
}

void RunLocalConnections(Machine& m) {
    std::vector<Machine::LocalMessage> messages;
    messages.swap(m.localMessages);
    for (Machine::LocalMessage& message : messages) {
        auto it = m.localConnections.find(message.name);
        bool delivered = it != m.localConnections.end();
        if (delivered) CallHandler(m, it->second, message.method, std::move(message.args));
        Object* info = m.NewObject();
        m.Set(info, "level", Value(delivered ? "status" : "error"));
        CallHandler(m, message.sender, "onStatus", {Value(info)});
    }
}

}  // namespace flash::avm1
