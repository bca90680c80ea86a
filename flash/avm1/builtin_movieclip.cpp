// MovieClip.prototype: the methods scripts call on clips, reaching the display list
// through DisplayHandle. Each method converts its arguments before it looks up the clip:
// a conversion may call a script that removes the clip.
#include <cmath>

#include "flash/avm1/builtin_movieclip.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

DisplayHandle* Clip(NativeCall& c) { return c.m.ClipOf(c.self); }

// A depth argument as a 32-bit integer; false when outside the scripts' range.
bool ScriptDepth(NativeCall& c, const Value& v, int& depth) {
    depth = ToInt32(c.m.ToNumber(v));
    return depth >= kLowestScriptDepth && depth <= kHighestScriptDepth;
}

// gotoAndPlay/gotoAndStop: a frame number, or a label.
void Goto(NativeCall& c, bool play) {
    if (c.args.empty()) return;
    Value frame = c.args[0];
    if (frame.IsString()) {
        double n = StringToNumber(frame.AsString(), c.m.version);
        if (std::isnan(n)) {
            if (DisplayHandle* clip = Clip(c)) clip->GotoLabel(frame.AsString(), play);
            return;
        }
        frame = Value(n);
    }
    double n = c.m.ToInteger(frame);
    DisplayHandle* clip = Clip(c);
    if (clip && n >= 1 && n < 1e9) clip->GotoFrame(ToIntClamped(n), play);
}

Value GotoAndPlay(NativeCall& c) {
    Goto(c, true);
    return {};
}
Value GotoAndStop(NativeCall& c) {
    Goto(c, false);
    return {};
}
Value Play(NativeCall& c) {
    if (auto* clip = Clip(c)) clip->Play();
    return {};
}
Value Stop(NativeCall& c) {
    if (auto* clip = Clip(c)) clip->Stop();
    return {};
}
Value NextFrame(NativeCall& c) {
    if (auto* clip = Clip(c)) clip->NextFrame();
    return {};
}
Value PrevFrame(NativeCall& c) {
    if (auto* clip = Clip(c)) clip->PrevFrame();
    return {};
}

Value GetDepth(NativeCall& c) {
    auto* clip = Clip(c);
    return clip ? Value(clip->GetDepth()) : Value();
}

Value SwapDepths(NativeCall& c) {
    if (c.args.empty()) return {};
    DisplayHandle* other = c.m.ClipOf(c.Arg(0));
    int depth = 0;
    if (other)
        depth = other->GetDepth();
    else if (!ScriptDepth(c, c.Arg(0), depth))
        return {};
    if (auto* clip = Clip(c)) clip->SwapDepths(depth);
    return {};
}

// A new clip's object, found by name under parent once the display list made it.
Value ChildObject(NativeCall& c, DisplayHandle* parent, const std::string& name) {
    if (!parent) return {};
    DisplayHandle* child = parent->ChildByName(name, c.m.caseSensitive);
    return child ? Value(c.m.ObjectForClip(*child)) : Value();
}

// Copies the properties of an init object onto a new clip.
void ApplyInit(NativeCall& c, const Value& result, const Value& init) {
    Object* target = result.AsObject();
    Object* source = init.AsObject();
    if (!target || !source) return;
    for (const std::string& key : c.m.EnumerableKeys(source)) {
        // An own property hidden from this version by its version bits is copied all
        // the same (as a plain property of the clip).
        const Property* p = source->FindOwn(key, c.m.caseSensitive);
        bool hidden = p && !p->getter && (p->flags & c.m.hiddenFlags);
        c.m.Set(target, key, hidden ? p->value : c.m.Get(source, key));
    }
}

Value DuplicateMovieClip(NativeCall& c) {
    std::string name = c.m.ToString(c.Arg(0));
    int depth = 0;
    if (!ScriptDepth(c, c.Arg(1), depth)) return {};
    auto* clip = Clip(c);
    if (!clip || !clip->Parent()) return {};
    // The copy may take this clip's own depth and so replace it.
    ClipRef parent = clip->Parent()->Ref();
    if (!clip->DuplicateMovieClip(name, depth)) return {};
    Value result = ChildObject(c, parent.Get(), name);
    ApplyInit(c, result, c.Arg(2));
    return result;
}

Value RemoveMovieClip(NativeCall& c) {
    if (auto* clip = Clip(c)) clip->RemoveMovieClip();
    return {};
}

Value AttachMovie(NativeCall& c) {
    std::string exportName = c.m.ToString(c.Arg(0));
    std::string name = c.m.ToString(c.Arg(1));
    int depth = 0;
    if (!ScriptDepth(c, c.Arg(2), depth)) return {};
    auto* clip = Clip(c);
    if (!clip || !clip->AttachMovie(exportName, name, depth)) return {};
    Value result = ChildObject(c, clip, name);
    // A class registered for the symbol: the clip becomes one of its objects, the
    // init object's properties are copied, then the class's constructor runs on it.
    auto registered = c.m.registeredClasses.find(exportName);
    Object* ctor = registered == c.m.registeredClasses.end() ? nullptr : registered->second;
    Object* o = result.AsObject();
    if (ctor && o) o->SetProto(c.m.Get(ctor, "prototype").AsObject(), c.m.caseSensitive);
    ApplyInit(c, result, c.Arg(3));
    if (ctor && o) c.m.Call(Value(ctor), o, {});
    return result;
}

Value CreateEmptyMovieClip(NativeCall& c) {
    std::string name = c.m.ToString(c.Arg(0));
    // An empty clip may go below the depths the other methods accept.
    int depth = ToInt32(c.m.ToNumber(c.Arg(1)));
    if (depth > kHighestScriptDepth) return {};
    auto* clip = Clip(c);
    if (!clip || !clip->CreateEmptyMovieClip(name, depth)) return {};
    return ChildObject(c, clip, name);
}

// hitTest(x, y, shapeFlag) against a stage point, or hitTest(otherClip).
Value HitTest(NativeCall& c) {
    if (c.args.size() >= 2) {
        double x = c.m.ToNumber(c.args[0]), y = c.m.ToNumber(c.args[1]);
        auto* clip = Clip(c);
        return Value::Bool(clip && clip->HitTestPoint(x, y, c.m.ToBoolean(c.Arg(2))));
    }
    auto* clip = Clip(c);
    if (!clip) return Value::Bool(false);
    DisplayHandle* other = c.m.ClipOf(c.Arg(0));
    // An empty path names no clip here (elsewhere it stands for the clip itself).
    if (!other && c.Arg(0).IsString() && !c.Arg(0).AsString().empty()) {
        // Resolving the path may run a getter that removes this clip.
        ClipRef self = clip->Ref();
        other = ResolveClipPath(c.m, clip, c.Arg(0).AsString());
        clip = self.Get();
    }
    return Value::Bool(clip && other && clip->HitTestObject(*other));
}

Value StartDrag(NativeCall& c) {
    auto* clip = Clip(c);
    if (clip) c.m.StartDrag(*clip, c.m.ToBoolean(c.Arg(0)));
    return {};
}

Value StopDrag(NativeCall& c) {
    c.m.StopDrag();
    return {};
}

// getBytesLoaded and getBytesTotal: a movie is read whole before it plays.
Value GetBytes(NativeCall& c) {
    auto* clip = Clip(c);
    return clip ? Value(clip->BytesTotal()) : Value();
}

// loadMovie(url): the movie replaces the clip when the next frame starts.
Value LoadMovie(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string url = c.m.ToString(c.args[0]);
    if (auto* clip = Clip(c)) c.m.host.LoadMovie(url, clip, -1);
    return {};
}

// loadVariables(url): the file's variables are set on the clip on a later frame.
Value LoadVariables(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string url = c.m.ToString(c.args[0]);
    if (auto* clip = Clip(c)) QueueLoad(c.m, Machine::LoadKind::ClipVariables, nullptr, url, clip->Ref());
    return {};
}

Value Construct(NativeCall& c) { return Value(c.self); }

// Methods movies see from version 6 on.
struct VersionedMethod {
    const char* name;
    NativeFunction fn;
};
constexpr VersionedMethod kVersion6Methods[] = {
    {"getDepth", GetDepth},
    {"createEmptyMovieClip", CreateEmptyMovieClip},
};

}  // namespace

void ApplyClipVersion(Machine& m) {
    Object* proto = m.movieClipProto;
    for (const VersionedMethod& method : kVersion6Methods) {
        bool present = proto->FindOwn(method.name, m.caseSensitive) != nullptr;
        if (m.version < 6)
            proto->RemoveOwn(method.name, m.caseSensitive);
        else if (!present)
            m.DefineMethod(proto, method.name, method.fn);
    }
    ApplyClipGeometryVersion(m, proto);
}

void InstallMovieClip(Machine& m) {
    Object* proto = m.NewObject();
    m.movieClipProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "play", Play);
    m.DefineMethod(proto, "stop", Stop);
    m.DefineMethod(proto, "gotoAndPlay", GotoAndPlay);
    m.DefineMethod(proto, "gotoAndStop", GotoAndStop);
    m.DefineMethod(proto, "nextFrame", NextFrame);
    m.DefineMethod(proto, "prevFrame", PrevFrame);
    m.DefineMethod(proto, "swapDepths", SwapDepths);
    m.DefineMethod(proto, "duplicateMovieClip", DuplicateMovieClip);
    m.DefineMethod(proto, "removeMovieClip", RemoveMovieClip);
    m.DefineMethod(proto, "attachMovie", AttachMovie);
    for (const VersionedMethod& method : kVersion6Methods) m.DefineMethod(proto, method.name, method.fn);
    m.RegisterNative(901, 0, CreateEmptyMovieClip);
    m.DefineMethod(proto, "hitTest", HitTest);
    m.DefineMethod(proto, "startDrag", StartDrag);
    m.DefineMethod(proto, "stopDrag", StopDrag);
    m.DefineMethod(proto, "loadMovie", LoadMovie);
    m.DefineMethod(proto, "loadVariables", LoadVariables);
    m.DefineMethod(proto, "getBytesLoaded", GetBytes);
    m.DefineMethod(proto, "getBytesTotal", GetBytes);
    InstallMovieClipGeometry(m, proto);
    m.DefineBuiltin(m.global, "MovieClip", Value(ctor));
    InstallColor(m);
}

}  // namespace flash::avm1
