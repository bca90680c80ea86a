// MovieClipLoader: loadClip starts a load through the engine and tells the loader's
// listeners of its progress (onLoadStart, onLoadProgress, onLoadComplete, onLoadInit,
// onLoadError); unloadClip unloads; getProgress reads a clip's byte counts.
#include <cmath>

#include "flash/avm1/interpreter.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/vm.h"

namespace flash::avm1 {

namespace {

// A loader's target: a clip, a level number, or a path naming either.
struct Target {
    DisplayHandle* clip = nullptr;
    int level = -1;
    bool given = false;  // a clip, a number or a string (found or not)
};

// "_level3" names level 3; nothing else is a level name.
int LevelOfName(const std::string& path) {
    constexpr char kPrefix[] = "_level";
    if (path.size() <= sizeof kPrefix - 1 || path.size() > sizeof kPrefix - 1 + 9) return -1;
    for (std::size_t i = 0; i < sizeof kPrefix - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(path[i])) != kPrefix[i]) return -1;
    int level = 0;
    for (std::size_t i = sizeof kPrefix - 1; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9') return -1;
        level = level * 10 + (path[i] - '0');
    }
    return level;
}

Target FindTarget(Machine& m, const Value& v) {
    Target t;
    if (v.IsNumber()) {
        t.given = true;
        double n = std::floor(v.AsNumber());
        if (n >= 0 && n < 1e9) t.level = static_cast<int>(n);
        return t;
    }
    if (v.IsString()) {
        t.given = true;
        const std::string& path = v.AsString();
        if (int level = LevelOfName(path); level >= 0) {
            t.level = level;
            return t;
        }
        if (DisplayHandle* root = m.host.Level(0)) t.clip = ResolveClipPath(m, root, path);
        return t;
    }
    if (DisplayHandle* clip = m.ClipOf(v)) {
        t.given = true;
        t.clip = clip;
    }
    return t;
}

// The loader's own list of listeners holds the loader itself.
Value Construct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    c.self->Define("_listeners", Value(c.m.NewArray({Value(c.self)})), kDontEnum, c.m.caseSensitive);
    return Value(c.self);
}

// The loader's methods do their work for movies of version 7 on.
bool Available(const NativeCall& c) { return c.m.version >= 7; }

// loadClip(url, target): true when the load was started.
Value LoadClip(NativeCall& c) {
    if (!Available(c)) return {};
    if (c.args.size() < 2 || !c.self) return Value::Bool(false);
    std::string url = c.m.ToString(c.args[0]);
    Target target = FindTarget(c.m, c.args[1]);
    if (!target.clip && target.level < 0) return Value::Bool(false);
    int request = c.m.nextLoadRequest++;
    if (!c.m.host.LoadClip(url, target.clip, target.clip ? -1 : target.level, request))
        return Value::Bool(false);
    c.m.loadRequests[request] = c.self;
    return Value::Bool(true);
}

// unloadClip(target): whether there was something to unload; nothing without a target.
Value UnloadClip(NativeCall& c) {
    if (!Available(c) || c.args.empty()) return {};
    Target target = FindTarget(c.m, c.Arg(0));
    if (!target.clip && target.level < 0) return Value::Bool(false);
    return Value::Bool(c.m.host.UnloadClip(target.clip, target.clip ? -1 : target.level));
}

// getProgress(target): { bytesLoaded, bytesTotal }; undefined counts for a target that
// is not there, undefined for something that is no target.
Value GetProgress(NativeCall& c) {
    if (!Available(c)) return {};
    Target target = FindTarget(c.m, c.Arg(0));
    if (!target.given) return {};
    DisplayHandle* clip = target.clip         ? target.clip
                          : target.level >= 0 ? c.m.host.Level(target.level)
                                              : nullptr;
    Object* result = c.m.New(ObjectKind::Plain, nullptr);  // a bare object, without Object's methods
    Value bytes = clip ? Value(clip->BytesTotal()) : Value();
    c.m.Set(result, "bytesLoaded", bytes);
    c.m.Set(result, "bytesTotal", bytes);
    return Value(result);
}

}  // namespace

void InstallMovieClipLoader(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    // The prototype is a broadcaster from version 7 on: its methods are AsBroadcaster's.
    InitializeBroadcaster(m, proto, kDontEnum | kDontDelete | kVersion7Up);
    m.DefineMethod(proto, "loadClip", LoadClip);
    m.DefineMethod(proto, "unloadClip", UnloadClip);
    m.DefineMethod(proto, "getProgress", GetProgress);
    m.DefineBuiltin(m.global, "MovieClipLoader", Value(ctor));
}

void ReportLoaderEvent(Machine& m, int request, Vm::LoadEvent event, DisplayHandle* target,
                       const Vm::LoadReport& report) {
    auto it = m.loadRequests.find(request);
    if (it == m.loadRequests.end()) return;
    Object* loader = it->second;
    if (event == Vm::LoadEvent::Init || event == Vm::LoadEvent::Error) m.loadRequests.erase(it);
    Value clip = target ? Value(m.ObjectForClip(*target)) : Value();
    std::vector<Value> args;
    switch (event) {
    case Vm::LoadEvent::Start: args = {Value(std::string("onLoadStart")), clip}; break;
    case Vm::LoadEvent::Progress:
        args = {Value(std::string("onLoadProgress")), clip, Value(report.bytesLoaded),
                Value(report.bytesTotal)};
        break;
    case Vm::LoadEvent::Complete: args = {Value(std::string("onLoadComplete")), clip, Value(0)}; break;
    case Vm::LoadEvent::Init: args = {Value(std::string("onLoadInit")), clip}; break;
    case Vm::LoadEvent::Error:
        args = {Value(std::string("onLoadError")), clip, Value(report.error), Value(0)};
        break;
    }
    Object* holder = nullptr;
    Value broadcast = m.Get(loader, "broadcastMessage", &holder);
    if (!m.IsCallable(broadcast)) return;
    m.Call(broadcast, loader, std::move(args), holder);
}

}  // namespace flash::avm1
