// Camera, Microphone, Video, NetConnection and NetStream. The engine reads no capture
// devices and plays no video streams: there are no cameras or microphones to get, a
// Video object shows nothing, and a NetConnection works only in local mode
// (connect(null)), where it reaches no server.
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

Value Nothing(NativeCall&) { return {}; }

// The constructors make plain objects of their class.
Value Construct(NativeCall& c) {
    if (!c.constructing) return {};
    return Value(c.self);
}

// Camera.get and Microphone.get: there is no device to give.
Value NoDevice(NativeCall&) { return Value::Null(); }

// A class whose constructor only makes its objects: its prototype's methods in the
// order they are made, each with `fn`.
Object* MakeClass(Machine& m, NativeFunction ctor, std::initializer_list<const char*> methods,
                  NativeFunction fn = Nothing) {
    Object* proto = m.NewObject();
    Object* constructor = m.NewNative(ctor, proto);
    for (const char* name : methods) m.DefineMethod(proto, name, fn);
    return constructor;
}

// Camera and Microphone: get() and the list of device names, both on the class.
Object* MakeDeviceClass(Machine& m, std::initializer_list<const char*> methods) {
    Object* ctor = MakeClass(m, Construct, methods);
    ctor->Define("get", Value(m.NewNative(NoDevice)), 0, m.caseSensitive);
    ctor->Define("names", Value(m.NewArray()), kReadOnly, m.caseSensitive);
    return ctor;
}

// Tells a NetConnection's onStatus how its connection went.
void ReportStatus(Machine& m, Object* connection, const std::string& code, const std::string& level) {
    Object* info = m.NewObject();
    m.Set(info, "code", Value(code));
    m.Set(info, "level", Value(level));
    Value handler = m.Get(connection, "onStatus");
    if (m.IsCallable(handler)) m.Call(handler, connection, {Value(info)});
}

// connect(null) opens the local mode, in which streams play from files; any address
// names a server, which this engine never reaches.
Value Connect(NativeCall& c) {
    if (!c.self) return {};
    bool local = c.Arg(0).IsNull();
    c.self->Define("isConnected", Value::Bool(local), 0, c.m.caseSensitive);
    if (local) {
        c.self->Define("uri", Value("null"), 0, c.m.caseSensitive);
        ReportStatus(c.m, c.self, "NetConnection.Connect.Success", "status");
    } else {
        ReportStatus(c.m, c.self, "NetConnection.Connect.Failed", "error");
    }
    return Value::Bool(local);
}

Value CloseConnection(NativeCall& c) {
    if (c.self) c.self->Define("isConnected", Value::Bool(false), 0, c.m.caseSensitive);
    return {};
}

}  // namespace

void InstallMedia(Machine& m) {
    m.DefineBuiltin(m.global, "Camera",
                    Value(MakeDeviceClass(m, {"setMode", "setQuality", "setKeyFrameInterval",
                                              "setMotionLevel", "setLoopback", "setCursor"})));
    m.DefineBuiltin(
        m.global, "Microphone",
        Value(MakeDeviceClass(m, {"setSilenceLevel", "setRate", "setGain", "setUseEchoSuppression"})));
    m.DefineBuiltin(m.global, "Video", Value(MakeClass(m, Construct, {"attachVideo", "clear"})));

    // NetConnection and NetStream are there from version 6 on.
    constexpr uint16_t kFrom6 = kDontEnum | kVersion6Up;
    Object* connection = MakeClass(m, Construct, {"addHeader", "call"});
    Object* connectionProto = m.Get(connection, "prototype").AsObject();
    m.DefineMethod(connectionProto, "close", CloseConnection);
    m.DefineMethod(connectionProto, "connect", Connect);
    m.global->Define("NetConnection", Value(connection), kFrom6, m.caseSensitive);

    Object* stream = MakeClass(m, Construct,
                               {"publish", "play", "play2", "receiveAudio", "receiveVideo", "pause", "seek",
                                "onPeerConnect", "close", "attachAudio", "attachVideo", "send"});
    Object* streamProto = m.Get(stream, "prototype").AsObject();
    // A stream plays nothing: setBufferTime leaves bufferTime as it is, and there is
    // no information to give.
    m.DefineMethod(streamProto, "setBufferTime", Nothing);
    m.DefineMethod(streamProto, "getInfo", Nothing);
    m.global->Define("NetStream", Value(stream), kFrom6, m.caseSensitive);
}

}  // namespace flash::avm1
