// Sound: a script's handle on the sound of a clip (new Sound(clip)) or of the whole
// movie (new Sound()): attachSound, loadSound, start, stop, volume, pan, transform,
// duration and position (as methods, and from version 6 on as properties), the bytes
// of a loaded file and its ID3 tags. The settings belong to the target, not to the
// Sound object: two Sound objects of one clip see the same volume.
#include <cmath>

#include "flash/avm1/handler_call.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Hidden slots of a Sound object.
constexpr const char* kTarget = "__soundTarget";  // the constructor's argument
constexpr const char* kHasTarget = "__soundHasTarget";
constexpr const char* kByReference = "__soundByReference";  // version 5: the clip itself
constexpr const char* kSoundId = "__soundId";               // the attached sound
constexpr const char* kChannel = "__soundChannel";          // the last start
constexpr const char* kEnded = "__soundEnded";              // the position of a sound played to its end
constexpr const char* kOwnSettings = "__soundOwnSettings";  // after a load: ll, lr, rr, rl, volume
constexpr const char* kBytes = "__soundBytes";              // the size of the loaded file
constexpr const char* kCheckPolicyFile = "__soundCheckPolicyFile";
// On the global object: the Sound objects whose sound plays or loads, kept alive until
// it ends.
constexpr const char* kPlaying = "__soundsPlaying";

Object* PlayingList(Machine& m) {
    auto* p = m.global->FindOwn(kPlaying, m.caseSensitive);
    if (p && p->value.IsObject()) return p->value.AsObject();
    Object* list = m.NewArray();
    m.DefineBuiltin(m.global, kPlaying, Value(list));
    return list;
}

Value Hidden(NativeCall& c, const char* name) {
    if (!c.self) return {};
    auto* p = c.self->FindOwn(name, c.m.caseSensitive);
    return p ? p->value : Value();
}

void SetHidden(NativeCall& c, const char* name, Value v) {
    if (c.self) c.m.DefineBuiltin(c.self, name, std::move(v));
}

// A clip named by a path from the first level ("mc", "_root.a.b", "/a/b", "_level1.a").
DisplayHandle* ClipByPath(Machine& m, const std::string& path) {
    DisplayHandle* clip = m.host.Level(0);
    std::string part;
    auto step = [&]() {
        if (!clip || part.empty()) return;
        if (part == "_root")
            clip = m.host.Level(0);
        else if (part.size() > 6 && part.compare(0, 6, "_level") == 0 &&
                 part.find_first_not_of("0123456789", 6) == std::string::npos && part.size() < 12)
            clip = m.host.Level(std::stoi(part.substr(6)));
        else
            clip = clip->ChildByName(part, m.caseSensitive);
        part.clear();
    };
    for (char ch : path) {
        if (ch == '.' || ch == '/' || ch == ':') {
            step();
        } else {
            part += ch;
        }
    }
    step();
    return clip;
}

// The target the settings belong to: resolved is false when a clip was named but
// is not (or no longer) on the stage. From version 6 on the clip is looked up by its
// path each time; before, the clip found when the Sound object was made is kept, and
// once it has left the stage the object speaks for the global sound.
DisplayHandle* Target(NativeCall& c, bool& resolved) {
    resolved = true;
    if (!c.m.ToBoolean(Hidden(c, kHasTarget))) return nullptr;
    Value target = Hidden(c, kTarget);
    if (c.m.ToBoolean(Hidden(c, kByReference))) {
        Object* clip = target.AsObject();
        if (!clip) resolved = false;
        return clip ? clip->clip.Get() : nullptr;
    }
    DisplayHandle* clip = target.IsString() ? ClipByPath(c.m, c.m.ToString(target)) : c.m.ClipOf(target);
    resolved = clip != nullptr;
    return clip;
}

Value GetDuration(NativeCall& c);
Value GetPosition(NativeCall& c);

// Whether this is a Sound object: the methods do nothing on any other.
bool IsSound(const NativeCall& c) { return c.self && c.self->sound; }

// Made by new Sound(target), and also when the constructor runs on an object made
// otherwise (super() of a subclass, a clip of a class registered with Sound).
Value Construct(NativeCall& c) {
    if (!c.self) return {};
    c.self->sound = true;
    if (!c.args.empty() && !c.args[0].IsNullish()) {
        DisplayHandle* clip = c.m.ClipOf(c.args[0]);
        if (c.m.version < 6) {
            if (!clip && c.args[0].IsString()) clip = ClipByPath(c.m, c.m.ToString(c.args[0]));
            SetHidden(c, kTarget, clip ? Value(c.m.ObjectForClip(*clip)) : Value());
            SetHidden(c, kByReference, Value::Bool(true));
        } else {
            // A clip is kept as its path, like a name: a Sound object follows whatever
            // clip is at that path, and loses a clip that is renamed or moved.
            SetHidden(c, kTarget, clip ? Value(clip->DotPath()) : c.args[0]);
        }
        SetHidden(c, kHasTarget, Value::Bool(true));
    }
    return Value(c.self);
}

double Integer(Machine& m, const Value& v) {
    double n = m.ToInteger(v);
    return std::isfinite(n) ? std::fmod(n, 4294967296.0) : 0;
}

Value AttachSound(NativeCall& c) {
    if (!IsSound(c)) return {};
    int id = c.m.host.ExportedSoundId(c.m.ToString(c.Arg(0)));
    if (id >= 0) SetHidden(c, kSoundId, Value(id));
    return {};
}

// A Sound object that has loaded a file keeps settings of its own for that sound
// (starting at full volume with every load); any other reads and writes its target's.
Object* OwnSettings(NativeCall& c) {
    Value own = Hidden(c, kOwnSettings);
    return own.IsObject() ? own.AsObject() : nullptr;
}

bool ReadSettings(NativeCall& c, SoundSettings& s) {
    if (!IsSound(c)) return false;
    if (Object* own = OwnSettings(c)) {
        if (own->elements.size() != 5) return false;
        double* fields[] = {&s.leftToLeft, &s.leftToRight, &s.rightToRight, &s.rightToLeft, &s.volume};
        for (std::size_t i = 0; i < 5; ++i) *fields[i] = c.m.ToNumber(own->elements[i]);
        return true;
    }
    bool resolved;
    DisplayHandle* target = Target(c, resolved);
    if (!resolved) return false;
    s = c.m.host.GetSoundSettings(target);
    return true;
}

void WriteSettings(NativeCall& c, const SoundSettings& s) {
    if (!IsSound(c)) return;
    if (Object* own = OwnSettings(c)) {
        own->elements = {Value(s.leftToLeft), Value(s.leftToRight), Value(s.rightToRight),
                         Value(s.rightToLeft), Value(s.volume)};
        if (Value channel = Hidden(c, kChannel); channel.IsNumber())
            c.m.host.SetSoundChannelSettings(uint64_t(channel.AsNumber()), s);
        return;
    }
    bool resolved;
    DisplayHandle* target = Target(c, resolved);
    if (resolved) c.m.host.SetSoundSettings(target, s);
}

void Watch(Machine& m, Object* sound) {
    Object* list = PlayingList(m);
    if (list->elements.size() < 4096) list->elements.push_back(Value(sound));
}

Value Start(NativeCall& c) {
    Value id = Hidden(c, kSoundId);
    if (!IsSound(c) || !id.IsNumber()) return {};
    bool resolved;
    DisplayHandle* target = Target(c, resolved);
    double offset = c.args.size() > 0 ? c.m.ToNumber(c.args[0]) : 0;
    double loops = c.args.size() > 1 ? c.m.ToNumber(c.args[1]) : 1;
    int count = std::isfinite(loops) && loops >= 1 ? int(std::min(loops, 65535.0)) : 1;
    uint64_t channel =
        c.m.host.StartSound(int(id.AsNumber()), target, std::isfinite(offset) ? offset : 0, count);
    SetHidden(c, kChannel, Value(double(channel)));
    if (c.self) c.self->RemoveOwn(kEnded, c.m.caseSensitive);
    if (SoundSettings own; channel != 0 && OwnSettings(c) && ReadSettings(c, own))
        c.m.host.SetSoundChannelSettings(channel, own);
    if (channel != 0) Watch(c.m, c.self);
    return {};
}

Value Stop(NativeCall& c) {
    if (!IsSound(c)) return {};
    bool resolved;
    DisplayHandle* target = Target(c, resolved);
    int id = -1;
    if (!c.args.empty()) {
        id = c.m.host.ExportedSoundId(c.m.ToString(c.args[0]));
        if (id < 0) return {};
    }
    c.m.host.StopSounds(target, id);
    return {};
}

Value GetVolume(NativeCall& c) {
    SoundSettings s;
    return ReadSettings(c, s) ? Value(s.volume) : Value();
}

Value SetVolume(NativeCall& c) {
    SoundSettings s;
    if (!ReadSettings(c, s)) return {};
    s.volume = Integer(c.m, c.Arg(0));
    WriteSettings(c, s);
    return {};
}

// The pan follows from the transform: a sound leaning right keeps its right channel
// whole and turns the left down, and the other way round.
double PanOf(const SoundSettings& s) {
    return s.leftToLeft == 100 ? std::abs(s.rightToRight) - 100 : 100 - std::abs(s.leftToLeft);
}

Value GetPan(NativeCall& c) {
    SoundSettings s;
    return ReadSettings(c, s) ? Value(PanOf(s)) : Value();
}

Value SetPan(NativeCall& c) {
    SoundSettings s;
    if (!ReadSettings(c, s)) return {};
    double pan = Integer(c.m, c.Arg(0));
    s.leftToRight = s.rightToLeft = 0;
    if (pan < 0) {
        s.leftToLeft = 100;
        s.rightToRight = 100 + pan;
    } else {
        s.leftToLeft = 100 - pan;
        s.rightToRight = 100;
    }
    WriteSettings(c, s);
    return {};
}

Value GetTransform(NativeCall& c) {
    SoundSettings s;
    if (!ReadSettings(c, s)) return {};
    Object* o = c.m.NewObject();
    c.m.Set(o, "ll", Value(s.leftToLeft));
    c.m.Set(o, "lr", Value(s.leftToRight));
    c.m.Set(o, "rr", Value(s.rightToRight));
    c.m.Set(o, "rl", Value(s.rightToLeft));
    return Value(o);
}

Value SetTransform(NativeCall& c) {
    SoundSettings s;
    Object* o = c.Arg(0).AsObject();
    if (!o || !ReadSettings(c, s)) return {};
    auto take = [&](const char* name, double& field) {
        if (c.m.Has(o, name)) field = Integer(c.m, c.m.Get(o, name));
    };
    take("ll", s.leftToLeft);
    take("lr", s.leftToRight);
    take("rr", s.rightToRight);
    take("rl", s.rightToLeft);
    WriteSettings(c, s);
    return {};
}

Value GetDuration(NativeCall& c) {
    bool resolved;
    Target(c, resolved);
    Value id = Hidden(c, kSoundId);
    if (!IsSound(c) || !resolved || !id.IsNumber()) return {};
    return Value(std::round(c.m.host.SoundDurationMs(int(id.AsNumber()))));
}

Value GetPosition(NativeCall& c) {
    bool resolved;
    Target(c, resolved);
    Value channel = Hidden(c, kChannel);
    if (!IsSound(c) || !resolved || !Hidden(c, kSoundId).IsNumber()) return {};
    if (!channel.IsNumber()) return Value(0);
    // A sound that played to its end stays at its end.
    if (Value end = Hidden(c, kEnded); end.IsNumber()) return end;
    return Value(std::round(c.m.host.SoundPositionMs(uint64_t(channel.AsNumber()))));
}

// setDuration and setPosition (from version 6 on) change nothing.
Value Nothing(NativeCall&) { return {}; }

// checkPolicyFile: from version 7 on a Sound object keeps the flag scripts give it (a
// local file needs no policy file, so it changes nothing); anything else reads it
// as undefined and keeps nothing.
Value GetCheckPolicyFile(NativeCall& c) {
    if (!IsSound(c) || c.m.version < 7) return {};
    return Value::Bool(c.m.ToBoolean(Hidden(c, kCheckPolicyFile)));
}

Value SetCheckPolicyFile(NativeCall& c) {
    if (IsSound(c) && c.m.version >= 7) SetHidden(c, kCheckPolicyFile, Value::Bool(c.m.ToBoolean(c.Arg(0))));
    return {};
}

// A local movie may read every sound it plays.
Value AreSoundsInaccessible(NativeCall&) { return Value::Bool(false); }

Value GetBytesLoaded(NativeCall& c) {
    Value bytes = Hidden(c, kBytes);
    return IsSound(c) && bytes.IsNumber() ? bytes : Value();
}

// Before its file has been read, a loading sound counts 0 bytes of 0.
Value GetBytesTotal(NativeCall& c) { return GetBytesLoaded(c); }

// The ID3 tags as the player gives them: each frame under its id, and the common ones
// also under a name (songname, artist, ...), the name first. Comments collect in an
// array under COMM, the last one also under "comment". The object has no prototype.
Object* Id3Object(Machine& m, const VmHost::SoundFile& file) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"TIT2", "songname"}, {"TPE1", "artist"}, {"TALB", "album"},  {"TYER", "year"},
        {"TRCK", "track"},    {"TCON", "genre"},  {"COMM", "comment"}};
    Object* id3 = m.New(ObjectKind::Plain, nullptr);
    Object* comments = nullptr;
    for (const auto& [id, text] : file.id3) {
        for (auto [frame, name] : kNames)
            if (id == frame) m.Set(id3, name, Value(text));
        if (id == "COMM") {
            if (!comments) {
                comments = m.NewArray();
                m.Set(id3, id, Value(comments));
            }
            if (comments->elements.size() < 256) comments->elements.push_back(Value(text));
            continue;
        }
        m.Set(id3, id, Value(text));
    }
    return id3;
}

// Reads the file of a loadSound and reports it: onID3 when the file has tags, then
// onLoad(success).
void FinishLoad(Machine& m, Object* sound, const std::string& path, bool stream) {
    VmHost::SoundFile file = m.host.LoadSoundFile(path);
    bool loaded = file.soundId >= 0;
    SoundSettings full;
    m.DefineBuiltin(
        sound, kOwnSettings,
        Value(m.NewArray({Value(full.leftToLeft), Value(full.leftToRight), Value(full.rightToRight),
                          Value(full.rightToLeft), Value(full.volume)})));
    m.DefineBuiltin(sound, kBytes, loaded ? Value(file.bytes) : Value());
    if (loaded) {
        m.DefineBuiltin(sound, kSoundId, Value(file.soundId));
        if (stream) {
            std::vector<Value> none;
            NativeCall start{m, sound, none, false, nullptr};
            Start(start);
        }
    }
    if (loaded && file.hasId3 && !file.id3.empty()) {
        m.Set(sound, "id3", Value(Id3Object(m, file)));
        CallHandler(m, sound, "onID3", {Value::Bool(true)});
    }
    CallHandler(m, sound, "onLoad", {Value::Bool(loaded)});
}

// loadSound(url, streaming): a local file is read at once, so onID3 and onLoad run
// before loadSound returns. A streaming sound then starts playing by itself, an event
// sound waits for start(). Movies before version 6 cannot load sounds, and a Sound
// object that has lost its clip loads nothing.
Value LoadSound(NativeCall& c) {
    bool resolved;
    Target(c, resolved);
    if (!IsSound(c) || c.args.empty() || c.m.version < 6 || !resolved) return {};
    std::string url = c.m.ToString(c.args[0]);
    bool streaming = c.m.ToBoolean(c.Arg(1));
    if (Value id = Hidden(c, kSoundId); id.IsNumber()) c.m.host.StopSounds(nullptr, int(id.AsNumber()));
    FinishLoad(c.m, c.self, url, streaming);
    return {};
}

}  // namespace

void RunSoundCompletions(Machine& m) {
    auto* p = m.global->FindOwn(kPlaying, m.caseSensitive);
    if (!p || !p->value.IsObject() || p->value.AsObject()->elements.empty()) return;
    Object* list = p->value.AsObject();
    std::vector<Object*> completed;
    std::vector<Value> still;
    for (const Value& v : list->elements) {
        Object* sound = v.AsObject();
        if (!sound) continue;
        auto* channel = sound->FindOwn(kChannel, m.caseSensitive);
        if (!channel || !channel->value.IsNumber()) continue;
        auto state = m.host.TakeSoundState(uint64_t(channel->value.AsNumber()));
        if (state == VmHost::SoundState::Playing)
            still.push_back(v);
        else if (state == VmHost::SoundState::Completed)
            completed.push_back(sound);
    }
    list->elements = std::move(still);
    for (Object* sound : completed) {
        if (auto* id = sound->FindOwn(kSoundId, m.caseSensitive); id && id->value.IsNumber())
            m.DefineBuiltin(sound, kEnded,
                            Value(std::round(m.host.SoundDurationMs(int(id->value.AsNumber())))));
        CallHandler(m, sound, "onSoundComplete", {});
    }
}

bool GetSoundProperty(Machine& m, Object* sound, const std::string& name, Value* out) {
    if (m.version < 6) return false;
    std::string key = PropertyKey(name, m.caseSensitive);
    NativeFunction getter = key == "duration" ? GetDuration : key == "position" ? GetPosition : nullptr;
    if (!getter) return false;
    std::vector<Value> none;
    NativeCall call{m, sound, none, false, nullptr};
    *out = getter(call);
    return true;
}

void InstallSound(Machine& m) {
    Object* proto = m.NewObject();
    Object* ctor = m.NewNative(Construct, proto);
    // In the order the player makes them; the later ones are hidden from older movies.
    const struct {
        const char* name;
        NativeFunction fn;
        uint16_t version;
    } methods[] = {
        {"getPan", GetPan, 0},
        {"getTransform", GetTransform, 0},
        {"getVolume", GetVolume, 0},
        {"setPan", SetPan, 0},
        {"setTransform", SetTransform, 0},
        {"setVolume", SetVolume, 0},
        {"stop", Stop, 0},
        {"attachSound", AttachSound, 0},
        {"start", Start, 0},
        {"getDuration", GetDuration, kVersion6Up},
        {"setDuration", Nothing, kVersion6Up},
        {"getPosition", GetPosition, kVersion6Up},
        {"setPosition", Nothing, kVersion6Up},
        {"loadSound", LoadSound, kVersion6Up},
        {"getBytesLoaded", GetBytesLoaded, kVersion6Up},
        {"getBytesTotal", GetBytesTotal, kVersion6Up},
        {"areSoundsInaccessible", AreSoundsInaccessible, kVersion9Up},
    };
    for (const auto& method : methods)
        proto->Define(method.name, Value(m.NewNative(method.fn)), method.version, m.caseSensitive);
    Property& policy = proto->Define("checkPolicyFile", Value(), 0, m.caseSensitive);
    policy.getter = m.NewNative(GetCheckPolicyFile);
    policy.setter = m.NewNative(SetCheckPolicyFile);
    // Every property of the prototype is hidden, permanent and read-only.
    proto->AddFlagsToAll(kDontEnum | kDontDelete | kReadOnly);
    m.DefineBuiltin(m.global, "Sound", Value(ctor));
}

}  // namespace flash::avm1
