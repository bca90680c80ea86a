#include "flash/avm1/machine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "flash/avm1/activation.h"
#include "flash/avm1/builtin_movieclip.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/limits.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/text.h"
#include "flash/avm1/xml_node.h"
#include "util/text_case.h"

namespace flash::avm1 {

uint64_t Machine::kCallBudget() { return kMaxActionsPerCall; }
uint64_t Machine::kFrameBudget() { return kMaxActionsPerFrame; }

Machine::Machine(VmHost& host)
    : host(host), rng(std::random_device{}()), collectThreshold_(kCollectAfterObjects) {
    objectProto = New(ObjectKind::Plain, nullptr);
    functionProto = New(ObjectKind::Plain, objectProto);  // an object, not a function
    global = New(ObjectKind::Plain, nullptr);             // _global inherits nothing
    // Made first so that every function made from here on links to it as its constructor.
    functionConstructor = NewFunction();
    functionConstructor->Define("constructor", Value(functionConstructor), kDontEnum | kDontDelete,
                                caseSensitive);
    InstallObject(*this);
    InstallFunction(*this);
    InstallArray(*this);
    InstallString(*this);
    InstallNumber(*this);
    InstallBoolean(*this);
    InstallMath(*this);
    InstallGlobals(*this);
    InstallMovieClip(*this);
    InstallDrawing(*this);
    InstallTimers(*this);
    InstallBroadcaster(*this);
    InstallSound(*this);
    InstallDate(*this);
    InstallGeom(*this);
    InstallLoadVars(*this);
    InstallKey(*this);
    InstallMouse(*this);
    InstallStage(*this);
    InstallSelection(*this);
    InstallError(*this);
    InstallSystem(*this);
    InstallTextFormat(*this);
    InstallTextField(*this);
    InstallXml(*this);
    InstallFilters(*this);
    InstallBitmapData(*this);
    InstallMovieClipLoader(*this);
    InstallLocalConnection(*this);
    InstallFileReferenceList(*this);
    InstallRemoteLsoUsage(*this);
    InstallMedia(*this);
    InstallContextMenu(*this);
    InstallPrintJob(*this);
    InstallExternalInterface(*this);
    InstallButton(*this);
    InstallTextSnapshot(*this);
    InstallNativeTable(*this);
    ApplyBuiltinShapes(*this);
    // Everything made so far is a built-in: prototypes, constructors and their methods.
    // The machine keeps direct pointers to some of them (arrayProto, ...), so they stay
    // alive whatever scripts do to the names that lead to them.
    builtins_.reserve(heap_.size());
    for (auto& o : heap_) builtins_.push_back(o.get());
}

// The clips that still exist forget their objects, which die with the machine.
Machine::~Machine() {
    for (auto& o : heap_) {
        if (o->kind != ObjectKind::Clip) continue;
        DisplayHandle* clip = o->clip.Existing();
        if (clip && clip->ScriptObject() == o.get()) clip->SetScriptObject(nullptr);
    }
}

void Machine::SetVersion(int swfVersion) {
    version = swfVersion;
    hiddenFlags = HiddenFlagsForVersion(swfVersion);
    lookupProtoHidden = ProtoWalkHiddenFlags(swfVersion, true);
    walkProtoHidden = ProtoWalkHiddenFlags(swfVersion, false);
    // AsBroadcaster is seen from version 6 on (before, only its version bit hides it);
    // the Function constructor and the flash packages are there from version 6 on, the
    // packages hidden before version 8 until a script shows them.
    global->Define("AsBroadcaster", Value(asBroadcaster), kDontEnum | kVersion6Up, caseSensitive);
    if (swfVersion >= 6) {
        DefineBuiltin(global, "Function", Value(functionConstructor));
        global->Define("flash", Value(flashPackages), kDontEnum | kVersion8Up, caseSensitive);
    } else {
        global->RemoveOwn("Function", caseSensitive);
        global->RemoveOwn("flash", caseSensitive);
    }
    // Key, Mouse and Selection hold their listener methods in every version, hidden
    // before version 6 by their version bits; Stage has them from version 6 on only.
    constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;
    if (swfVersion >= 6) {
        if (!stageObject->FindOwn("_listeners", caseSensitive))
            stageObject->Define("_listeners", Value(NewArray()), kFixed, caseSensitive);
        for (const char* name : {"addListener", "removeListener"})
            stageObject->Define(name, Get(asBroadcaster, name), kFixed, caseSensitive);
        if (!stageObject->FindOwn("broadcastMessage", caseSensitive))
            stageObject->Define("broadcastMessage", Value(NewNative(broadcastMessage->native)), kFixed,
                                caseSensitive);
    } else {
        for (const char* name : {"_listeners", "addListener", "removeListener", "broadcastMessage"})
            stageObject->RemoveOwn(name, caseSensitive);
    }
    // Before version 6 text fields are no objects and there is no TextField.
    if (swfVersion >= 6)
        DefineBuiltin(global, "TextField", Value(textFieldConstructor));
    else
        global->RemoveOwn("TextField", caseSensitive);
    bool sensitive = swfVersion >= 7;
    if (sensitive != caseSensitive) {
        caseSensitive = sensitive;
        for (auto& o : heap_) o->Reindex(caseSensitive);
    }
    ApplyClipVersion(*this);
}

// --- heap -------------------------------------------------------------------

Object* Machine::New(ObjectKind kind, Object* proto) {
    if (heap_.size() >= kMaxObjects) throw ScriptAbort{};
    heap_.push_back(std::make_unique<Object>(kind, proto));
    Object* o = heap_.back().get();
    if (proto) o->Define(Object::kProtoName, Value(proto), kDontEnum | kDontDelete, caseSensitive);
    return o;
}

Object* Machine::NewFunction() {
    Object* f = New(ObjectKind::Function, functionProto);
    // A function's own __proto__ is not seen before version 6 (its methods are still
    // inherited).
    f->SetFlags(f->Properties().front(), kDontEnum | kDontDelete | kVersion6Up);
    if (functionConstructor)
        f->Define("constructor", Value(functionConstructor), kDontEnum | kDontDelete, caseSensitive);
    return f;
}

Object* Machine::NewArray(std::vector<Value> elements) {
    Object* a = New(ObjectKind::Array, arrayProto);
    a->elements = std::move(elements);
    // length is an own property (its value is read from the elements).
    a->Define("length", Value(), kDontEnum | kDontDelete, caseSensitive);
    return a;
}

Object* Machine::NewNative(NativeFunction fn, Object* proto) {
    Object* f = NewFunction();
    f->native = fn;
    if (proto) {
        f->Define("prototype", Value(proto), kDontEnum | kDontDelete, caseSensitive);
        proto->Define("constructor", Value(f), kDontEnum | kDontDelete, caseSensitive);
    }
    return f;
}

Object* Machine::NewScriptFunction(std::shared_ptr<const FunctionCode> code, std::vector<Object*> scope) {
    Object* f = NewFunction();
    f->code = std::move(code);
    f->scope = std::move(scope);
    Object* proto = NewObject();
    proto->Define("constructor", Value(f), kDontEnum | kDontDelete, caseSensitive);
    f->Define("prototype", Value(proto), kDontEnum | kDontDelete, caseSensitive);
    return f;
}

Object* Machine::ObjectForClip(DisplayHandle& clip) {
    if (Object* o = clip.ScriptObject()) return o;
    // Before version 6 a text field has its display properties and nothing of TextField.
    Object* proto = clip.IsButton()       ? (version >= 6 ? buttonProto : objectProto)
                    : !clip.AsTextField() ? movieClipProto
                    : version >= 6        ? textFieldProto
                                          : objectProto;
    if (clip.AsTextField() && version >= 6) InstallTextFieldProperties(*this, proto);
    Object* o = New(ObjectKind::Clip, proto);
    o->clip = clip.Ref();
    clip.SetScriptObject(o);
    // A level carries the player's version as a variable of its own.
    if (!clip.Parent()) o->Define("$version", Value(PlayerVersionText()), 0, caseSensitive);
    // A text field broadcasts its events to its listeners, itself first.
    if (clip.AsTextField()) o->Define("_listeners", Value(NewArray({Value(o)})), kDontEnum, caseSensitive);
    return o;
}

void Machine::Mark(Object* o, std::vector<Object*>& work) {
    if (o && !o->marked) {
        o->marked = true;
        work.push_back(o);
    }
}

void Machine::Collect() {
    std::vector<Object*> work;
    Mark(global, work);
    for (Object* o : builtins_) Mark(o, work);
    // A clip's remembered object lives as long as the clip does.
    for (auto& o : heap_) {
        if (o->kind != ObjectKind::Clip) continue;
        DisplayHandle* clip = o->clip.Existing();
        if (clip && clip->ScriptObject() == o.get()) Mark(o.get(), work);
    }
    for (const Timer& t : timers) {
        Mark(t.target.AsObject(), work);
        for (const Value& v : t.args) Mark(v.AsObject(), work);
    }
    for (const PendingLoad& load : pendingLoads) Mark(load.target, work);
    for (const auto& [request, loader] : loadRequests) Mark(loader, work);
    for (const auto& [name, receiver] : localConnections) Mark(receiver, work);
    for (const LocalMessage& message : localMessages) {
        Mark(message.sender, work);
        for (const Value& v : message.args) Mark(v.AsObject(), work);
    }
    for (const auto& [name, ctor] : registeredClasses) Mark(ctor, work);
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        Mark(o->proto, work);
        for (const Property& p : o->Properties()) {
            Mark(p.value.AsObject(), work);
            Mark(p.getter, work);
            Mark(p.setter, work);
        }
        for (const Value& v : o->elements) Mark(v.AsObject(), work);
        for (Object* s : o->scope) Mark(s, work);
        for (Object* s : o->interfaces) Mark(s, work);
        for (const Watcher& w : o->watchers) {
            Mark(w.callback, work);
            Mark(w.userData.AsObject(), work);
        }
        Mark(o->superProto, work);
        Mark(o->superThis, work);
        Mark(o->superHolder, work);
        if (const XmlNodeData* node = o->xml.get()) {
            Mark(node->parent, work);
            for (Object* child : node->children) Mark(child, work);
            Mark(node->attributes, work);
            Mark(node->childNodes, work);
        }
    }

    std::erase_if(heap_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
    for (auto& o : heap_) o->marked = false;
}

void Machine::MaybeCollect() {
    if (runDepth > 0 || heap_.size() < collectThreshold_) return;
    Collect();
    collectThreshold_ = std::max(kCollectAfterObjects, heap_.size() * 2);
}

// --- built-ins --------------------------------------------------------------

void Machine::DefineBuiltin(Object* o, const std::string& name, Value v) {
    o->Define(name, std::move(v), kDontEnum, caseSensitive);
}

Object* Machine::DefineMethod(Object* o, const std::string& name, NativeFunction fn) {
    Object* f = NewNative(fn);
    o->Define(name, Value(f), kDontEnum | kDontDelete, caseSensitive);
    return f;
}

// --- clip properties ----------------------------------------------------------

namespace {

enum class ClipName { Index, Parent, Root, LockRoot };

struct ClipProperty {
    ClipName kind;
    PropertyIndex index;
};

const std::unordered_map<std::string, ClipProperty>& ClipProperties() {
    static const std::unordered_map<std::string, ClipProperty> table = {
        {"_x", {ClipName::Index, PropertyIndex::X}},
        {"_y", {ClipName::Index, PropertyIndex::Y}},
        {"_xscale", {ClipName::Index, PropertyIndex::XScale}},
        {"_yscale", {ClipName::Index, PropertyIndex::YScale}},
        {"_currentframe", {ClipName::Index, PropertyIndex::CurrentFrame}},
        {"_totalframes", {ClipName::Index, PropertyIndex::TotalFrames}},
        {"_alpha", {ClipName::Index, PropertyIndex::Alpha}},
        {"_visible", {ClipName::Index, PropertyIndex::Visible}},
        {"_width", {ClipName::Index, PropertyIndex::Width}},
        {"_height", {ClipName::Index, PropertyIndex::Height}},
        {"_rotation", {ClipName::Index, PropertyIndex::Rotation}},
        {"_target", {ClipName::Index, PropertyIndex::Target}},
        {"_framesloaded", {ClipName::Index, PropertyIndex::FramesLoaded}},
        {"_name", {ClipName::Index, PropertyIndex::Name}},
        {"_droptarget", {ClipName::Index, PropertyIndex::DropTarget}},
        {"_url", {ClipName::Index, PropertyIndex::Url}},
        {"_highquality", {ClipName::Index, PropertyIndex::HighQuality}},
        {"_focusrect", {ClipName::Index, PropertyIndex::FocusRect}},
        {"_soundbuftime", {ClipName::Index, PropertyIndex::SoundBufTime}},
        {"_quality", {ClipName::Index, PropertyIndex::Quality}},
        {"_xmouse", {ClipName::Index, PropertyIndex::XMouse}},
        {"_ymouse", {ClipName::Index, PropertyIndex::YMouse}},
        {"_parent", {ClipName::Parent, PropertyIndex::X}},
        {"_root", {ClipName::Root, PropertyIndex::X}},
        {"_lockroot", {ClipName::LockRoot, PropertyIndex::X}},
    };
    return table;
}

}  // namespace

namespace {

// A level's _focusrect is the movie's switch for focus rectangles, a number before
// version 6; other objects hold their own from version 6, null until set.
Value FocusRectValue(Machine& m, DisplayHandle& clip) {
    if (!clip.Parent()) return m.version >= 6 ? Value::Bool(m.focusRect) : Value(m.focusRect ? 1 : 0);
    if (m.version < 6) return {};
    std::optional<bool> own = clip.OwnFocusRect();
    return own ? Value::Bool(*own) : Value::Null();
}

// The switch takes a value's number and ignores what is no number; an object's own
// setting takes its truth, and undefined or null unsets it.
void SetFocusRect(Machine& m, DisplayHandle& clip, const Value& v) {
    bool level = !clip.Parent();
    if (!level && m.version < 6) return;
    ClipRef ref = clip.Ref();
    if (level) {
        if (v.IsNullish()) return;
        double n = m.ToNumber(v);
        if (!std::isnan(n)) m.focusRect = n != 0;
        return;
    }
    std::optional<bool> show;
    if (!v.IsNullish()) show = m.ToBoolean(v);
    if (DisplayHandle* c = ref.Get()) c->SetOwnFocusRect(show);
}

}  // namespace

// The value of a display property by its index, as scripts see it.
Value ClipIndexValue(Machine& m, DisplayHandle& clip, PropertyIndex index) {
    switch (index) {
    case PropertyIndex::FocusRect: return FocusRectValue(m, clip);
    case PropertyIndex::CurrentFrame: return Value(clip.CurrentFrame());
    case PropertyIndex::TotalFrames: return Value(clip.TotalFrames());
    case PropertyIndex::FramesLoaded: return Value(clip.FramesLoaded());
    case PropertyIndex::Name: return Value(clip.Name());
    case PropertyIndex::Target: return Value(clip.TargetPath());
    case PropertyIndex::Url: return Value(clip.Url());
    case PropertyIndex::DropTarget: return Value(std::string());
    case PropertyIndex::Quality: return Value("HIGH");
    case PropertyIndex::Visible:
        if (m.version >= 5) return Value::Bool(clip.GetProperty(index) != 0);
        return Value(clip.GetProperty(index) != 0 ? 1 : 0);
    case PropertyIndex::Width:
    case PropertyIndex::Height:
        // Bounds are whole twips.
        return Value(std::round(clip.GetProperty(index) * 20) / 20);
    default: return Value(clip.GetProperty(index));
    }
}

void SetClipIndexValue(Machine& m, DisplayHandle& clip, PropertyIndex index, const Value& v) {
    // Converting the value may call a script that removes the clip.
    ClipRef ref = clip.Ref();
    switch (index) {
    case PropertyIndex::Name: {
        std::string name = m.ToString(v);
        if (DisplayHandle* c = ref.Get()) c->SetName(name);
        return;
    }
    case PropertyIndex::CurrentFrame:
    case PropertyIndex::TotalFrames:
    case PropertyIndex::FramesLoaded:
    case PropertyIndex::Target:
    case PropertyIndex::Url:
    case PropertyIndex::DropTarget:
    case PropertyIndex::XMouse:
    case PropertyIndex::YMouse: return;  // read-only
    case PropertyIndex::Visible: clip.SetProperty(index, m.ToBoolean(v) ? 1 : 0); return;
    case PropertyIndex::FocusRect: SetFocusRect(m, clip, v); return;
    default: {
        double n = m.ToNumber(v);
        DisplayHandle* c = ref.Get();
        if (c && !std::isnan(n)) c->SetProperty(index, n);
        return;
    }
    }
}

Value Machine::GetClipProperty(Object* o, const std::string& name, bool* found) {
    *found = false;
    if (name.empty() || name[0] != '_') return {};
    DisplayHandle* clip = ClipOf(o);
    if (!clip) return {};
    auto it = ClipProperties().find(LowerAscii(name));
    if (it == ClipProperties().end()) return {};
    *found = true;
    switch (it->second.kind) {
    case ClipName::Parent: return clip->Parent() ? Value(ClipObject(clip->Parent())) : Value();
    case ClipName::Root: return Value(ClipObject(RootOf(clip)));
    case ClipName::LockRoot: return Value::Bool(clip->LockRoot());
    case ClipName::Index: return ClipIndexValue(*this, *clip, it->second.index);
    }
    return {};
}

bool Machine::SetClipProperty(Object* o, const std::string& name, const Value& v) {
    if (name.empty() || name[0] != '_') return false;
    DisplayHandle* clip = ClipOf(o);
    if (!clip) return false;
    auto it = ClipProperties().find(LowerAscii(name));
    if (it == ClipProperties().end()) return false;
    if (it->second.kind == ClipName::LockRoot) {
        ClipRef ref = clip->Ref();
        bool lock = ToBoolean(v);
        if (DisplayHandle* c = ref.Get()) c->SetLockRoot(lock);
        return true;
    }
    if (it->second.kind != ClipName::Index) return false;
    SetClipIndexValue(*this, *clip, it->second.index, v);
    return true;
}

DisplayHandle* Machine::ClipOf(Object* o) {
    if (!o || o->kind != ObjectKind::Clip) return nullptr;
    if (DisplayHandle* clip = o->clip.Get()) return clip;
    return o->removedPath.empty() ? nullptr : ClipPlacedSince(o);
}

Object* Machine::FollowRemoved(Object* o) {
    DisplayHandle* clip = ClipPlacedSince(o);
    return clip ? ObjectForClip(*clip) : nullptr;
}

DisplayHandle* Machine::ClipPlacedSince(Object* o) {
    DisplayHandle* clip = ClipAtDotPath(*this, o->removedPath);
    return clip && clip->Listed() ? clip : nullptr;
}

void Machine::StartDrag(DisplayHandle& clip, bool lockCenter) {
    DisplayHandle* previous = dragged_.Get();
    if (previous && previous != &clip) previous->StopDrag();
    dragged_ = clip.Ref();
    clip.StartDrag(lockCenter);
}

void Machine::StopDrag() {
    if (DisplayHandle* clip = dragged_.Get()) clip->StopDrag();
    dragged_ = ClipRef();
}

DisplayHandle* Machine::RootOf(DisplayHandle* clip) {
    if (!clip) return host.Level(0);
    // From version 7 on a clip with _lockroot set is the root of everything inside it.
    bool locks = version >= 7;
    for (int i = 0; i < kMaxPrototypeChain && clip->Parent() && !(locks && clip->LockRoot()); ++i)
        clip = clip->Parent();
    return clip;
}

// --- properties ---------------------------------------------------------------

long Machine::ArrayIndex(const std::string& name) {
    if (name.empty() || name.size() > 9) return -1;
    if (name.size() > 1 && name[0] == '0') return -1;
    long v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int Machine::AccessorLimit() const { return version >= 7 ? kMaxAccessorDepth : 1; }

namespace {

// Counts a call of a property's getter or setter for as long as it runs. The property
// is found again by its key afterwards: the call may have added, replaced or removed
// properties of its holder.
class AccessorCall {
public:
    AccessorCall(Machine& m, Object* holder, Property& p) : m_(m), holder_(holder), key_(p.key) {
        ++p.active;
    }
    ~AccessorCall() {
        if (Property* p = Find(); p && p->active > 0) --p->active;
    }
    Property* Find() { return holder_->FindOwn(key_, m_.caseSensitive); }

private:
    Machine& m_;
    Object* holder_;
    std::string key_;
};

}  // namespace

Value Machine::CallGetter(Object* holder, Property& p, Object* self) {
    if (p.active >= AccessorLimit()) return p.value;
    Object* getter = p.getter;
    AccessorCall call(*this, holder, p);
    return Call(Value(getter), self, {});
}

void Machine::CallSetter(Object* holder, Property& p, Object* self, Value v) {
    if (p.active < AccessorLimit()) {
        Object* setter = p.setter;
        AccessorCall call(*this, holder, p);
        Call(Value(setter), self, {v});
        Property* again = call.Find();
        if (!again || !(again->getter || again->setter)) return;
        again->value = std::move(v);
        return;
    }
    p.value = std::move(v);
}

namespace {

// A name found nowhere goes to the object's __resolve function, when it has one.
Value ResolveMissing(Machine& m, Object* self, const std::string& name) {
    static const std::string kResolve = "__resolve";
    if (name == kResolve || self->kind == ObjectKind::Super) return {};
    Value fn = m.Get(self, kResolve);
    if (!m.IsCallable(fn)) return {};
    return m.Call(fn, self, {Value(name)});
}

}  // namespace

Value Machine::Get(Object* o, const std::string& name) { return Get(o, name, nullptr); }

// An array's length reads back as the value last written to it (which may be no
// number at all) for as long as the elements are as that write left them; the own
// length property keeps that value and `primitive` the element count it goes with.
Value Machine::ArrayLength(Object* a) {
    double size = static_cast<double>(a->elements.size());
    const Property* p = a->FindOwn("length", caseSensitive);
    if (p && !p->value.IsUndefined() && a->primitive.IsNumber() && a->primitive.AsNumber() == size)
        return p->value;
    return Value(size);
}

void Machine::RememberArrayLength(Object* a, Value written) {
    Property* p = a->FindOwn("length", caseSensitive);
    if (!p) return;
    double size = static_cast<double>(a->elements.size());
    bool plain = written.IsNumber() && written.AsNumber() == size;
    p->value = plain ? Value() : std::move(written);
    a->primitive = plain ? Value() : Value(size);
}

Value Machine::Get(Object* o, const std::string& name, Object** holder) {
    if (holder) *holder = nullptr;
    o = Follow(o);
    if (!o) return {};
    // __proto__ is the object's own property only: it is never inherited.
    if (name == Object::kProtoName) {
        Property* p = FindVisible(o, name);
        return p ? p->value : Value();
    }
    Object* self = o;
    bool ownSearched = false;  // the clip's own properties and children, searched first
    // The object itself and up to kMaxPrototypeChain prototypes are searched.
    for (int depth = 0; o && depth <= kMaxPrototypeChain; ++depth, o = o->ProtoFor(lookupProtoHidden)) {
        switch (o->kind) {
        case ObjectKind::Array: {
            if (PropertyKey(name, caseSensitive) == "length") return ArrayLength(o);
            long i = ArrayIndex(name);
            if (i >= 0 && static_cast<size_t>(i) < o->elements.size()) return o->elements[i];
            break;
        }
        case ObjectKind::Clip: {
            // From version 6 a clip's own properties, then its children, come before
            // the display properties of the same name.
            if (version >= 6 && o == self) {
                ownSearched = true;
                if (Property* p = FindVisible(o, name)) {
                    if (holder) *holder = o;
                    if (p->getter) return CallGetter(o, *p, self);
                    return p->value;
                }
                if (DisplayHandle* clip = ClipOf(o)) {
                    if (DisplayHandle* child = clip->ChildByName(name, caseSensitive))
                        return Value(ObjectForClip(*child));
                }
            }
            bool found;
            Value v = GetClipProperty(o, name, &found);
            if (found) return v;
            break;
        }
        default: break;
        }
        if (o == self && o->sound && !FindVisible(o, name)) {
            Value v;
            if (GetSoundProperty(*this, o, name, &v)) return v;
        }
        if (ownSearched && o == self) continue;
        if (Property* p = FindVisible(o, name)) {
            if (holder) *holder = o;
            if (p->getter) return CallGetter(o, *p, self);
            return p->value;
        }
        if (DisplayHandle* clip = ClipOf(o)) {
            if (DisplayHandle* child = clip->ChildByName(name, caseSensitive)) {
                return Value(ObjectForClip(*child));
            }
        }
    }
    // A prototype chain too long to search to its end abandons the script.
    if (o) throw ScriptAbort{};
    return ResolveMissing(*this, self, name);
}

bool Machine::Has(Object* o, const std::string& name) {
    o = Follow(o);
    if (!o) return false;
    if (name == Object::kProtoName) return FindVisible(o, name) != nullptr;
    for (int depth = 0; o && depth < kMaxPrototypeChain; ++depth, o = o->ProtoFor(lookupProtoHidden)) {
        if (o->kind == ObjectKind::Array) {
            if (PropertyKey(name, caseSensitive) == "length") return true;
            long i = ArrayIndex(name);
            if (i >= 0 && static_cast<size_t>(i) < o->elements.size()) return true;
        }
        if (o->kind == ObjectKind::Clip) {
            bool found;
            GetClipProperty(o, name, &found);
            if (found) return true;
        }
        if (FindVisible(o, name)) return true;
        DisplayHandle* clip = ClipOf(o);
        if (clip && clip->ChildByName(name, caseSensitive)) return true;
    }
    return false;
}

Watcher* Machine::FindWatcher(Object* o, const std::string& name) {
    if (o->watchers.empty()) return nullptr;
    std::string key = PropertyKey(name, caseSensitive);
    for (Watcher& w : o->watchers) {
        if (w.key == key) return &w;
    }
    return nullptr;
}

void Machine::Set(Object* o, const std::string& name, Value v) {
    o = Follow(o);
    if (!o) return;
    if (!o->watchers.empty()) {
        if (Watcher* w = FindWatcher(o, name)) {
            // Up to version 6 a watcher's own writes of its property are not watched;
            // later versions call it again, to a limited depth.
            int limit = version >= 7 ? kMaxWatcherDepth : 1;
            if (w->active < limit) return SetWatched(o, *w, name, std::move(v));
        }
    }
    SetUnwatched(o, name, std::move(v));
}

void Machine::SetWatched(Object* o, Watcher& w, const std::string& name, Value v) {
    Property* p = FindVisible(o, name);
    Value old = p ? (p->getter ? Value() : p->value) : Get(o, name);
    Object* callback = w.callback;
    Value userData = w.userData;
    ++w.active;
    // While the watcher runs, the property's own getter and setter count it as one of
    // their calls.
    auto callWatcher = [&] {
        std::optional<AccessorCall> busy;
        if (Property* own = o->FindOwn(name, caseSensitive)) busy.emplace(*this, o, *own);
        return Call(Value(callback), o, {Value(name), old, std::move(v), userData});
    };
    Value result;
    try {
        result = callWatcher();
    } catch (const ScriptThrow&) {
        // The property is left undefined when the watcher throws.
        if (Watcher* again = FindWatcher(o, name); again && again->active > 0) --again->active;
        SetUnwatched(o, name, Value());
        throw;
    } catch (...) {
        if (Watcher* again = FindWatcher(o, name); again && again->active > 0) --again->active;
        throw;
    }
    // The watcher may have unwatched (or rewatched) the property meanwhile.
    if (Watcher* again = FindWatcher(o, name); again && again->active > 0) --again->active;
    SetUnwatched(o, name, std::move(result));
}

void Machine::SetUnwatched(Object* o, const std::string& name, Value v) {
    if (o->kind == ObjectKind::Array) {
        if (PropertyKey(name, caseSensitive) == "length") {
            double n = ToNumber(v);
            if (n > kMaxArrayLength) throw ScriptAbort{};
            if (n >= 0) o->elements.resize(ToIntegerClamped<size_t>(n, 0, kMaxArrayLength));
            RememberArrayLength(o, std::move(v));
            return;
        }
        long i = ArrayIndex(name);
        if (i >= 0) {
            if (static_cast<size_t>(i) >= kMaxArrayLength) throw ScriptAbort{};
            if (static_cast<size_t>(i) >= o->elements.size()) o->elements.resize(i + 1);
            o->elements[i] = std::move(v);
            return;
        }
    }
    if (o->kind == ObjectKind::Clip && SetClipProperty(o, name, v)) return;
    if (Property* p = o->FindOwn(name, caseSensitive)) {
        if (p->flags & hiddenFlags) {
            // A property this version does not see is replaced by a plain one.
            o->Define(name, std::move(v), 0, caseSensitive);
            return;
        }
        if (p->flags & kReadOnly) return;  // not even its setter is called
        if (p->setter) return CallSetter(o, *p, o, std::move(v));
        if (p->getter) return;  // a property with a getter and no setter is read-only
        p->value = std::move(v);
        if (name.size() == 9 && Object::IsProtoKey(PropertyKey(name, caseSensitive)))
            o->proto = p->value.AsObject();
        return;
    }
    // A setter inherited from the prototype chain handles the write.
    Object* p = o->proto;
    int depth = 0;
    for (; p && depth < kMaxPrototypeChain; ++depth, p = p->proto) {
        if (Property* q = FindVisible(p, name)) {
            if (q->setter) return CallSetter(p, *q, o, std::move(v));
            if (q->getter) return;
            break;
        }
    }
    // A prototype chain too long to search to its end abandons the script.
    if (p && depth == kMaxPrototypeChain) throw ScriptAbort{};
    o->Define(name, std::move(v), 0, caseSensitive);
}

bool Machine::Delete(Object* o, const std::string& name) {
    o = Follow(o);
    if (!o) return false;
    Property* p = o->FindOwn(name, caseSensitive);
    if (!p) {
        if (o->kind == ObjectKind::Array) {
            long i = ArrayIndex(name);
            if (i >= 0 && static_cast<size_t>(i) < o->elements.size()) {
                o->elements[i] = Value();
                return true;
            }
        }
        return false;
    }
    if (p->flags & kDontDelete) return false;
    return o->RemoveOwn(name, caseSensitive);
}

Value Machine::GetMember(const Value& v, const std::string& name) {
    if (v.IsString()) {
        // A member of a text is read from a String object made by _global.String; one
        // a script put in its place makes that object, and a value that is no
        // function gives nothing.
        Value ctor = Get(global, "String");
        if (!ctor.IsUndefined() && ctor.AsObject() != stringConstructor) {
            if (!IsCallable(ctor)) return Value();
            return Get(Construct(ctor.AsObject(), {v}).AsObject(), name);
        }
        if (name == "length") {
            return Value(static_cast<double>(TextView(v.AsString(), Utf8()).Length()));
        }
        return Get(stringProto, name);
    }
    if (v.IsNumber()) return Get(numberProto, name);
    if (v.IsBool()) return Get(booleanProto, name);
    return Get(v.AsObject(), name);
}

std::vector<std::string> Machine::EnumerableKeys(Object* o) {
    o = Follow(o);
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (seen.insert(PropertyKey(name, caseSensitive)).second) keys.push_back(name);
    };
    for (int depth = 0; o && depth < kMaxPrototypeChain; ++depth, o = o->ProtoFor(walkProtoHidden)) {
        const auto& props = o->Properties();
        for (auto it = props.rbegin(); it != props.rend(); ++it) {
            if (it->flags & kDontEnum) {
                seen.insert(PropertyKey(it->name, caseSensitive));
            } else {
                add(it->name);
            }
        }
        if (o->kind == ObjectKind::Array) {
            for (size_t i = o->elements.size(); i-- > 0;) add(std::to_string(i));
        }
    }
    return keys;
}

// --- conversions ----------------------------------------------------------------

Value Machine::ToPrimitive(const Value& v, bool preferString) {
    Object* o = v.AsObject();
    if (!o) return v;
    if (o->kind == ObjectKind::Clip && !preferString) return v;
    // From version 6 a date with no preference converts to its text.
    if (o->kind == ObjectKind::Date && version >= 6) preferString = true;
    // One method is asked, valueOf (toString with a preference for text); an object it
    // gives back stays an object, and an object without the method converts to
    // undefined (like _global).
    Value fn = Get(o, preferString ? "toString" : "valueOf");
    if (!IsCallable(fn)) return Value();
    return Call(fn, o, {});
}

Value Machine::Add(const Value& left, const Value& right) {
    // The right side converts first.
    Value r = ToPrimitive(right);
    Value l = ToPrimitive(left);
    // A side that stayed an object converts from the original, asking its method again.
    if (StayedObject(l)) l = left;
    if (StayedObject(r)) r = right;
    if (l.IsString() || r.IsString()) return Value(Concat(ToString(l), ToString(r)));
    return Value(ToNumber(l) + ToNumber(r));
}

double Machine::ToNumber(const Value& v) {
    switch (v.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return version >= 7 ? NAN : 0;
    case ValueType::Boolean: return v.AsBool() ? 1 : 0;
    case ValueType::Number: return v.AsNumber();
    case ValueType::String: return StringToNumber(v.AsString(), version);
    case ValueType::Object: {
        Object* o = v.AsObject();
        if (o->kind == ObjectKind::Clip) return NAN;
        if (version < 5) {
            // Version 4 reads the text of an object whose valueOf gives an object.
            Value p = ToPrimitive(v);
            if (StayedObject(p)) p = ToPrimitive(v, true);
            return p.IsObject() ? NAN : ToNumber(p);
        }
        // From version 5 only valueOf is asked; an object it gives back is NaN (toString
        // is not tried), and an object without it is undefined.
        Value fn = Get(o, "valueOf");
        Value p = IsCallable(fn) ? Call(fn, o, {}) : Value();
        return p.IsObject() ? NAN : ToNumber(p);
    }
    }
    return NAN;
}

std::string Machine::ToString(const Value& v) {
    switch (v.Type()) {
    case ValueType::Undefined: return version >= 7 ? "undefined" : "";
    case ValueType::Null: return "null";
    case ValueType::Boolean:
        if (version < 5) return v.AsBool() ? "1" : "0";
        return v.AsBool() ? "true" : "false";
    case ValueType::Number: return NumberToString(v.AsNumber());
    case ValueType::String: return v.AsString();
    case ValueType::Object: {
        Object* o = v.AsObject();
        if (o->kind == ObjectKind::Clip) {
            DisplayHandle* clip = ClipOf(o);
            return clip ? clip->DotPath() : std::string();
        }
        // A String object gives its text without asking its toString.
        if (o->kind == ObjectKind::String && o->primitive.IsString()) return o->primitive.AsString();
        // Only toString is asked (valueOf is not tried); anything but a text from it
        // makes the object's type name. A toString that converts its own object again,
        // directly or through a built-in such as String(), ends before the call levels
        // run out: the innermost conversion, with no room left for the toString and one
        // call of its own, gives the type name instead of abandoning the script.
        Value fn = Get(o, "toString");
        if (IsCallable(fn) && callDepth + 2 < kMaxCallDepth) {
            // super converts as the object it stands for, through its base's toString.
            Value p = Call(fn, o->kind == ObjectKind::Super ? o->superThis : o, {});
            if (p.IsString()) return p.AsString();
        }
        return o->IsFunction() || o->kind == ObjectKind::Super ? "[type Function]" : "[type Object]";
    }
    }
    return {};
}

bool Machine::ToBoolean(const Value& v) {
    switch (v.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return false;
    case ValueType::Boolean: return v.AsBool();
    case ValueType::Number: return !std::isnan(v.AsNumber()) && v.AsNumber() != 0;
    case ValueType::String:
        if (version >= 7) return !v.AsString().empty();
        {
            double n = StringToNumber(v.AsString(), version);
            return !std::isnan(n) && n != 0;
        }
    case ValueType::Object: return true;
    }
    return false;
}

double Machine::ToInteger(const Value& v) {
    double n = ToNumber(v);
    if (std::isnan(n)) return 0;
    return std::trunc(n);
}

Object* Machine::ToObject(const Value& v) {
    switch (v.Type()) {
    case ValueType::Object: return v.AsObject();
    case ValueType::String: {
        Object* o = New(ObjectKind::String, stringProto);
        o->primitive = v;
        // Its length is an ordinary own property, as a String object's is.
        o->Define("length", Value(static_cast<double>(TextView(v.AsString(), Utf8()).Length())),
                  kDontEnum | kDontDelete, caseSensitive);
        return o;
    }
    case ValueType::Number: {
        Object* o = New(ObjectKind::Number, numberProto);
        o->primitive = v;
        return o;
    }
    case ValueType::Boolean: {
        Object* o = New(ObjectKind::Boolean, booleanProto);
        o->primitive = v;
        return o;
    }
    default: return nullptr;
    }
}

std::string Machine::TypeOf(const Value& v) {
    switch (v.Type()) {
    case ValueType::Undefined: return "undefined";
    case ValueType::Null: return "null";
    case ValueType::Boolean: return "boolean";
    case ValueType::Number: return "number";
    case ValueType::String: return "string";
    case ValueType::Object:
        switch (v.AsObject()->kind) {
        case ObjectKind::Function: return "function";
        case ObjectKind::Clip: {
            // A text field or a button is an object to scripts; a clip reference that lost its clip is still a clip.
            DisplayHandle* clip = ClipOf(v.AsObject());
            return clip && (clip->AsTextField() || clip->IsButton()) ? "object" : "movieclip";
        }
        default: return "object";
        }
    }
    return "undefined";
}

void Machine::CheckStringSize(size_t size) const {
    if (size > kMaxStringLength) throw ScriptAbort{};
}

std::string Machine::Concat(const std::string& a, const std::string& b) const {
    CheckStringSize(a.size() + b.size());
    std::string s;
    s.reserve(a.size() + b.size());
    s += a;
    s += b;
    return s;
}

// --- calls ----------------------------------------------------------------------

bool Machine::CallLevelLeft() const { return callDepth + 1 < kMaxCallDepth; }

Value Machine::Call(const Value& fnValue, Object* self, std::vector<Value> args, Object* holder,
                    bool withSuper) {
    Object* fn = fnValue.AsObject();
    if (!fn) return {};
    if (fn->kind == ObjectKind::Super) {
        // super(...) runs the base class's constructor on the same object.
        Value ctor = fn->superHolder ? Get(fn->superHolder, "__constructor__") : Value();
        if (!IsCallable(ctor)) ctor = Get(fn->superProto, "constructor");
        return Call(ctor, fn->superThis, std::move(args), fn->superProto);
    }
    if (fn->kind != ObjectKind::Function) return {};
    if (!CallLevelLeft()) throw ScriptAbort{};
    ++callDepth;
    struct Restore {
        int& d;
        ~Restore() { --d; }
    } restore{callDepth};
    if (fn->native) {
        NativeCall call{*this, self, args, false, fn};
        return fn->native(call);
    }
    if (fn->code) return RunScriptFunction(*this, fn, self, args, holder, withSuper);
    return {};
}

Value Machine::Construct(Object* ctor, std::vector<Value> args) {
    if (!ctor || ctor->kind != ObjectKind::Function) return {};
    Value protoValue = Get(ctor, "prototype");
    // A function without a prototype object (a method) makes an object with no prototype.
    Object* self = New(ObjectKind::Plain, protoValue.AsObject());
    self->Define("__constructor__", Value(ctor), kDontEnum | kVersion6Up, caseSensitive);
    if (version < 7) self->Define("constructor", Value(ctor), kDontEnum, caseSensitive);
    if (!CallLevelLeft()) throw ScriptAbort{};
    ++callDepth;
    struct Restore {
        int& d;
        ~Restore() { --d; }
    } restore{callDepth};
    if (ctor->native) {
        NativeCall call{*this, self, args, true, ctor};
        Value r = ctor->native(call);
        if (call.refused) return {};
        return r.IsObject() ? r : Value(self);
    }
    if (ctor->code) RunScriptFunction(*this, ctor, self, args, protoValue.AsObject());
    return Value(self);
}

bool Machine::InstanceOf(Object* o, Object* ctor) {
    if (!o || !ctor) return false;
    Object* proto = Get(ctor, "prototype").AsObject();
    if (!proto) return false;
    Object* p = o->ProtoFor(walkProtoHidden);
    for (int depth = 0; p && depth < kMaxPrototypeChain; ++depth, p = p->ProtoFor(walkProtoHidden)) {
        if (p == proto) return true;
        // Interfaces declared with implements count too.
        Object* c = Get(p, "constructor").AsObject();
        if (c) {
            for (Object* i : c->interfaces) {
                if (i == ctor) return true;
            }
        }
    }
    return false;
}

}  // namespace flash::avm1
