// System (capabilities, security, clipboard and settings calls) and Accessibility,
// answered with what this engine really offers: no screen reader, no printing, no
// video, no microphone or camera, sound with MP3.
#include <cctype>
#include <cstdlib>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// The version scripts read from $version and System.capabilities.version.
constexpr const char* kPlayerVersion = "LNX 8,0,0,0";

Value Nothing(NativeCall&) { return {}; }
Value False(NativeCall&) { return Value::Bool(false); }

// The two-letter language code of the user's locale ("en" when none is set).
std::string LanguageCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) break;
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1]))) {
            return {static_cast<char>(std::tolower(s[0])), static_cast<char>(std::tolower(s[1]))};
        }
        break;
    }
    return "en";
}

void DefineValue(Machine& m, Object* o, const std::string& name, Value v) {
    o->Define(name, std::move(v), 0, m.caseSensitive);
}

// Gives `caps` the capability values as plain properties.
void DefineCapabilities(Machine& m, Object* caps) {
    struct Flag {
        const char* name;
        const char* code;  // its key in serverString
        bool value;
    };
    static const Flag kFlags[] = {
        {"hasAudio", "A", true},
        {"hasStreamingAudio", "SA", true},
        {"hasStreamingVideo", "SV", false},
        {"hasEmbeddedVideo", "EV", false},
        {"hasMP3", "MP3", true},
        {"hasAudioEncoder", "AE", false},
        {"hasVideoEncoder", "VE", false},
        {"hasAccessibility", "ACC", false},
        {"hasPrinting", "PR", false},
        {"hasScreenPlayback", "SP", false},
        {"hasScreenBroadcast", "SB", false},
        {"isDebugger", "DEB", false},
    };
    std::string language = LanguageCode();
    std::string server;
    for (const Flag& f : kFlags) {
        DefineValue(m, caps, f.name, Value::Bool(f.value));
        server += std::string(f.code) + (f.value ? "=t&" : "=f&");
    }
    server += "V=" + EscapeText(kPlayerVersion) +
              "&M=Linux&R=0x0&DP=72&COL=color&AR=1.0&OS=Linux&L=" + language +
              "&IME=f&PT=StandAlone&AVD=f&LFD=f&WD=f&TLS=f";
    DefineValue(m, caps, "hasIME", Value::Bool(false));
    DefineValue(m, caps, "hasTLS", Value::Bool(false));
    DefineValue(m, caps, "avHardwareDisable", Value::Bool(false));
    DefineValue(m, caps, "localFileReadDisable", Value::Bool(false));
    DefineValue(m, caps, "windowlessDisable", Value::Bool(false));
    DefineValue(m, caps, "language", Value(language));
    DefineValue(m, caps, "manufacturer", Value("Linux"));
    DefineValue(m, caps, "os", Value("Linux"));
    DefineValue(m, caps, "playerType", Value("StandAlone"));
    DefineValue(m, caps, "version", Value(kPlayerVersion));
    DefineValue(m, caps, "pixelAspectRatio", Value(1));
    DefineValue(m, caps, "screenColor", Value("color"));
    DefineValue(m, caps, "screenDPI", Value(72));
    // The engine does not know the screen it is shown on.
    DefineValue(m, caps, "screenResolutionX", Value(0));
    DefineValue(m, caps, "screenResolutionY", Value(0));
    DefineValue(m, caps, "serverString", Value(server));
}

Object* MakeCapabilities(Machine& m) {
    Object* caps = m.NewObject();
    DefineCapabilities(m, caps);
    return caps;
}

// ASnative(11, 0): writes the capability values onto `this`.
Value QueryCapabilities(NativeCall& c) {
    if (c.self) DefineCapabilities(c.m, c.self);
    return {};
}

// System.security.allowDomain(domains...): every domain is let in (movies here play
// from local files); true when there was one to let in.
Value AllowDomain(NativeCall& c) { return Value::Bool(!c.args.empty()); }

// new System.Product(name): another program of the player's maker that a movie may ask
// to download or start. There are none here, so neither call succeeds.
Value ProductConstruct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }

}  // namespace

std::string PlayerVersionText() { return kPlayerVersion; }

void SetSandboxType(Machine& m, bool network) {
    Object* security = m.GetMember(m.GetMember(Value(m.global), "System"), "security").AsObject();
    if (security)
        m.DefineBuiltin(security, "sandboxType", Value(network ? "localWithNetwork" : "localWithFile"));
}

void InstallSystem(Machine& m) {
    Object* system = m.NewObject();
    m.DefineBuiltin(system, "capabilities", Value(MakeCapabilities(m)));
    m.RegisterNative(11, 0, QueryCapabilities);
    Object* security = m.NewObject();
    m.DefineMethod(security, "allowDomain", AllowDomain);
    m.DefineMethod(security, "allowInsecureDomain", Nothing);
    m.DefineMethod(security, "loadPolicyFile", Nothing);
    // Movies are played from local files, which may read other local files.
    m.DefineBuiltin(security, "sandboxType", Value("localWithFile"));
    m.DefineBuiltin(system, "security", Value(security));
    m.DefineMethod(system, "setClipboard", False);
    m.DefineMethod(system, "showSettings", Nothing);
    DefineValue(m, system, "exactSettings", Value::Bool(true));
    DefineValue(m, system, "useCodepage", Value::Bool(false));
    Object* productProto = m.NewObject();
    m.DefineMethod(productProto, "launch", False);
    m.DefineMethod(productProto, "download", False);
    m.DefineBuiltin(system, "Product", Value(m.NewNative(ProductConstruct, productProto)));
    m.DefineBuiltin(m.global, "System", Value(system));

    // Accessibility: there is never a screen reader to talk to.
    Object* accessibility = m.NewObject();
    struct Method {
        const char* name;
        NativeFunction fn;
    };
    for (const Method& method :
         {Method{"isActive", False}, Method{"sendEvent", Nothing}, Method{"updateProperties", Nothing}}) {
        accessibility->Define(method.name, Value(m.NewNative(method.fn)), kDontDelete | kReadOnly,
                              m.caseSensitive);
    }
    m.DefineBuiltin(m.global, "Accessibility", Value(accessibility));
}

}  // namespace flash::avm1
