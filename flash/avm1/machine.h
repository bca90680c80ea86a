#pragma once
// The machine's state shared by the interpreter and the built-in classes: the object
// heap with its collector, the global object and built-in prototypes, property access
// with the rules of each object kind, conversions, calls, and the work budget.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash/avm1/display_handle.h"
#include "flash/avm1/object.h"
#include "flash/avm1/value.h"
#include "flash/avm1/vm.h"

namespace flash::avm1 {

// A script went past a limit (work, depth, memory): its block is abandoned.
struct ScriptAbort {};
// A value thrown by a script (ActionThrow), caught by ActionTry.
struct ScriptThrow {
    Value value;
};

class Machine {
public:
    explicit Machine(VmHost& host);
    ~Machine();

    VmHost& host;
    int version = 6;
    bool caseSensitive = false;                       // identifiers from version 7 on
    uint16_t hiddenFlags = HiddenFlagsForVersion(6);  // version bits that hide a property
    // Version bits of a __proto__ property that end a walk of the prototype chain:
    // lookups, and instanceof, isPrototypeOf and for..in.
    uint16_t lookupProtoHidden = ProtoWalkHiddenFlags(6, true);
    uint16_t walkProtoHidden = ProtoWalkHiddenFlags(6, false);
    void SetVersion(int swfVersion);
    bool Utf8() const { return version >= 6; }
    // Set once code of version 8 or later has asked for a clip's bounds: from then on
    // the no-bounds corner converted into another clip's space is rounded to a float.
    bool newerBounds = false;

    // --- heap ---------------------------------------------------------------
    Object* New(ObjectKind kind, Object* proto);
    Object* NewObject() { return New(ObjectKind::Plain, objectProto); }
    Object* NewArray(std::vector<Value> elements = {});
    // A function object: its __proto__ and its constructor (Function) as the player
    // gives every function.
    Object* NewFunction();
    Object* NewNative(NativeFunction fn, Object* proto = nullptr);
    Object* NewScriptFunction(std::shared_ptr<const FunctionCode> code, std::vector<Object*> scope);
    // The clip's object (created on first use and remembered by the clip). It is a root
    // of the collector for as long as the clip exists, so the clip's memory of it never
    // outlives it.
    Object* ObjectForClip(DisplayHandle& clip);
    void Collect();
    size_t ObjectCount() const { return heap_.size(); }
    // Runs the collector when the heap has grown enough since the last run.
    void MaybeCollect();

    // --- built-ins ------------------------------------------------------------
    Object* global = nullptr;
    Object* objectProto = nullptr;
    Object* functionProto = nullptr;
    Object* arrayProto = nullptr;
    Object* stringProto = nullptr;
    Object* numberProto = nullptr;
    Object* booleanProto = nullptr;
    Object* movieClipProto = nullptr;
    Object* textFieldProto = nullptr;
    Object* buttonProto = nullptr;           // Button.prototype as first installed
    Object* textFieldConstructor = nullptr;  // _global.TextField (version 6 on)
    Object* textFormatProto = nullptr;
    Object* asBroadcaster = nullptr;
    Object* functionConstructor = nullptr;
    Object* objectConstructor = nullptr;  // the constructor of object literals
    Object* stringConstructor = nullptr;  // the built-in String
    // Object.registerClass: the constructor of each exported symbol's clips.
    std::map<std::string, Object*> registeredClasses;
    Object* flashPackages = nullptr;     // _global.flash (version 6 on)
    Object* pointConstructor = nullptr;  // flash.geom's, for the Points its methods make
    Object* rectangleConstructor = nullptr;
    Object* matrixConstructor = nullptr;
    Object* colorTransformConstructor = nullptr;
    Object* transformConstructor = nullptr;
    Object* broadcastMessage = nullptr;  // AsBroadcaster's own, whatever scripts replace
    // Key, Mouse, Stage and Selection: the engine sends their listeners its events.
    Object* keyObject = nullptr;
    Object* mouseObject = nullptr;
    Object* stageObject = nullptr;
    Object* selectionObject = nullptr;
    bool pointerVisible = true;  // Mouse.hide and Mouse.show
    bool showMenu = true;        // Stage.showMenu
    bool focusRect = true;       // a level's _focusrect: focused objects get a rectangle
    // ASnative(table, index): the built-ins scripts reach by number.
    void RegisterNative(int table, int index, NativeFunction fn) {
        nativeTable_[NativeKey(table, index)] = fn;
    }
    NativeFunction FindNative(int table, int index) const {
        auto it = nativeTable_.find(NativeKey(table, index));
        return it == nativeTable_.end() ? nullptr : it->second;
    }
    // Defines a built-in property (not enumerable).
    void DefineBuiltin(Object* o, const std::string& name, Value v);
    // Defines a built-in method (hidden and permanent).
    Object* DefineMethod(Object* o, const std::string& name, NativeFunction fn);

    // --- properties ---------------------------------------------------------
    // An own property that exists for this version (its version bits do not hide it).
    Property* FindVisible(Object* o, const std::string& name) {
        Property* p = o->FindOwn(name, caseSensitive);
        return p && !(p->flags & hiddenFlags) ? p : nullptr;
    }
    Value Get(Object* o, const std::string& name);
    // Like Get, and tells in which object of the chain the property was found.
    Value Get(Object* o, const std::string& name, Object** holder);
    bool Has(Object* o, const std::string& name);
    void Set(Object* o, const std::string& name, Value v);
    Watcher* FindWatcher(Object* o, const std::string& name);
    bool Delete(Object* o, const std::string& name);
    // Member of any value: primitives reach their prototype's methods.
    Value GetMember(const Value& v, const std::string& name);
    // Names a for..in loop visits, in the order it visits them.
    std::vector<std::string> EnumerableKeys(Object* o);

    // --- conversions ----------------------------------------------------------
    double ToNumber(const Value& v);
    std::string ToString(const Value& v);
    bool ToBoolean(const Value& v);
    Value ToPrimitive(const Value& v, bool preferString = false);
    // ToPrimitive asks valueOf alone (toString alone when text is preferred); an object
    // it gives back is left as it is. The + of scripts (Add2): strings concatenate when
    // either side is one after ToPrimitive, else numbers add; what stayed an object
    // then converts with ToString or ToNumber (which asks its method again).
    Value Add(const Value& left, const Value& right);
    // A ToPrimitive result that is still an object (a clip is not: it converts by its
    // path).
    static bool StayedObject(const Value& p) {
        return p.IsObject() && p.AsObject()->kind != ObjectKind::Clip;
    }
    Object* ToObject(const Value& v);  // wraps primitives; null for undefined and null
    std::string TypeOf(const Value& v);
    double ToInteger(const Value& v);
    // Array index from a property name ("0", "12"); -1 when it is not one.
    static long ArrayIndex(const std::string& name);
    // An array's length as scripts read it, and what a script wrote to it.
    Value ArrayLength(Object* a);
    void RememberArrayLength(Object* a, Value written);

    // --- calls ----------------------------------------------------------------
    // holder: the object where a method was found (the base of super inside it).
    // withSuper: false for a function called by name rather than as a method, which
    // has no super.
    Value Call(const Value& fn, Object* self, std::vector<Value> args, Object* holder = nullptr,
               bool withSuper = true);
    Value Construct(Object* ctor, std::vector<Value> args);
    bool InstanceOf(Object* o, Object* ctor);
    bool IsCallable(const Value& v) const {
        return v.IsObject() &&
               (v.AsObject()->kind == ObjectKind::Function || v.AsObject()->kind == ObjectKind::Super);
    }

    // --- clips ----------------------------------------------------------------
    // The clip a clip object stands for: its own while it is on the display list, after
    // that the clip placed at the same path since; null when there is none.
    DisplayHandle* ClipOf(Object* o);
    DisplayHandle* ClipOf(const Value& v) { return ClipOf(v.AsObject()); }
    // The object a property access on o reaches. A clip object whose clip was removed
    // reaches the object of the clip placed at its path since, or nothing.
    Object* Follow(Object* o) {
        if (!o || o->kind != ObjectKind::Clip || o->clip.Get() || o->removedPath.empty()) return o;
        return FollowRemoved(o);
    }
    // The root above a clip; the first level for a clip that is gone.
    DisplayHandle* RootOf(DisplayHandle* clip);
    Object* ClipObject(DisplayHandle* clip) { return clip ? ObjectForClip(*clip) : nullptr; }
    // startDrag and stopDrag: one clip at a time follows the pointer.
    void StartDrag(DisplayHandle& clip, bool lockCenter);
    void StopDrag();

    // --- budget ---------------------------------------------------------------
    // Counts one action; abandons the script when a budget is spent.
    void Tick() {
        if (++actionsThisCall > kCallBudget() || ++actionsThisFrame > kFrameBudget()) throw ScriptAbort{};
    }
    void CheckString(const std::string& s) const { CheckStringSize(s.size()); }
    // Abandons the script before a string of `size` bytes would be made.
    void CheckStringSize(size_t size) const;
    // a + b, measured before anything is allocated.
    std::string Concat(const std::string& a, const std::string& b) const;
    uint64_t actionsThisCall = 0;
    uint64_t actionsThisFrame = 0;
    int callDepth = 0;
    // Whether one more function call may nest: the script that made the first call
    // takes one of the levels.
    bool CallLevelLeft() const;
    int runDepth = 0;                   // RunActions calls in progress (the collector waits for 0)
    Object* runningFunction = nullptr;  // the script function running now (arguments.caller)
    std::mt19937 rng;

    // setInterval/setTimeout timers, run by RunDueTimers at the start of a frame.
    struct Timer {
        int id;
        Value target;        // the function, or the object whose method is called
        std::string method;  // empty: call target itself
        std::vector<Value> args;
        uint32_t periodMs;
        uint32_t dueMs;
        bool once;
    };
    std::vector<Timer> timers;
    int nextTimerId = 1;

    // Loads of data from local files (XML.load, LoadVars.load, loadVariables), done by
    // RunPendingLoads on a later frame than the one that asked.
    enum class LoadKind { Xml, Vars, ClipVariables };
    struct PendingLoad {
        LoadKind kind;
        Object* target;  // the XML or LoadVars object, or the clip's object
        ClipRef clip;    // ClipVariables: the clip
        std::string url;
    };
    std::vector<PendingLoad> pendingLoads;
    // MovieClipLoader.loadClip requests the engine is working on: the loader of each.
    std::map<int, Object*> loadRequests;
    int nextLoadRequest = 1;
    // LocalConnection: the receivers by connection name (lower case), and the calls
    // sent and not yet delivered.
    std::map<std::string, Object*> localConnections;
    struct LocalMessage {
        Object* sender;
        std::string name;  // lower case
        std::string method;
        std::vector<Value> args;
    };
    std::vector<LocalMessage> localMessages;

private:
    static uint64_t kCallBudget();
    static uint64_t kFrameBudget();
    Value GetClipProperty(Object* o, const std::string& name, bool* found);
    bool SetClipProperty(Object* o, const std::string& name, const Value& v);
    // Reads an accessor property of `holder` for `self`: its getter, or its stored value
    // while the property's getter and setter are already running as deep as allowed.
    Value CallGetter(Object* holder, Property& p, Object* self);
    // Writes an accessor property: its setter runs, then the value is stored.
    void CallSetter(Object* holder, Property& p, Object* self, Value v);
    int AccessorLimit() const;
    void SetUnwatched(Object* o, const std::string& name, Value v);
    void SetWatched(Object* o, Watcher& w, const std::string& name, Value v);
    Object* FollowRemoved(Object* o);
    // The clip now at the path where a clip object's clip was removed.
    DisplayHandle* ClipPlacedSince(Object* o);
    void Mark(Object* o, std::vector<Object*>& work);

    static uint64_t NativeKey(int table, int index) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) | static_cast<uint32_t>(index);
    }
    std::unordered_map<uint64_t, NativeFunction> nativeTable_;
    ClipRef dragged_;
    std::vector<std::unique_ptr<Object>> heap_;
    std::vector<Object*> builtins_;  // roots of the collector for the machine's lifetime
    size_t collectThreshold_;
};

// The built-in classes and functions, one file each.
void InstallObject(Machine& m);
void InstallFunction(Machine& m);
void InstallArray(Machine& m);
void InstallString(Machine& m);
void InstallNumber(Machine& m);
void InstallBoolean(Machine& m);
void InstallMath(Machine& m);
void InstallGlobals(Machine& m);
void InstallMovieClip(Machine& m);
void InstallDrawing(Machine& m);  // MovieClip.prototype's drawing API
void InstallTimers(Machine& m);
void InstallBroadcaster(Machine& m);
void InstallSound(Machine& m);
void InstallDate(Machine& m);
void InstallGeom(Machine& m);
void InstallLoadVars(Machine& m);
void InstallKey(Machine& m);
void InstallMouse(Machine& m);
void InstallStage(Machine& m);
void InstallSelection(Machine& m);
// A plain object with a list of listeners and AsBroadcaster's methods, each property
// with `flags` (Stage is made so).
Object* NewBroadcaster(Machine& m, uint8_t flags);
// Gives `o` a list of listeners and AsBroadcaster's methods, as AsBroadcaster.initialize
// does, each property with `flags`.
void InitializeBroadcaster(Machine& m, Object* o, uint16_t flags);
// The player's own broadcasters (Key, Mouse, Selection): fixed listener members that
// movies before version 6 do not see, and a __proto__ that cannot be written.
Object* NewPlayerBroadcaster(Machine& m);
// Moves the keyboard focus to `target` (null: nowhere), telling the objects and the
// Selection listeners; false when the target cannot take it.
bool ChangeFocus(Machine& m, DisplayHandle* target, bool anyObject = false);
// Sends `message` with `args` to the listeners of `source` as broadcastMessage does;
// a script that fails is abandoned. True when there was a listener.
bool Broadcast(Machine& m, Object* source, const std::string& message, std::vector<Value> args = {});
void InstallError(Machine& m);
void InstallSystem(Machine& m);
// Sets System.security.sandboxType for a movie that asks for the network or not.
void SetSandboxType(Machine& m, bool network);
// The player version scripts see ($version, System.capabilities.version).
std::string PlayerVersionText();
void InstallTextFormat(Machine& m);
void InstallTextField(Machine& m);
// TextField.StyleSheet (version 7 on), a property of the TextField constructor.
void InstallStyleSheet(Machine& m, Object* textField);
// TextField's properties (text, border, ...): a prototype gains them when the first text
// field or TextField object is made.
void InstallTextFieldProperties(Machine& m, Object* proto);
void InstallXml(Machine& m);
void InstallFilters(Machine& m);     // flash.filters and the clip properties that use them
void InstallBitmapData(Machine& m);  // flash.display.BitmapData and attachBitmap
// The pixels of a BitmapData object; null for anything else or once disposed.
std::shared_ptr<BitmapPixels> BitmapOf(Machine& m, const Value& v);
// The values of a flash.filters object; false for anything else.
bool FilterOf(Machine& m, const Value& v, ScriptFilter& out);
void InstallMovieClipLoader(Machine& m);
void InstallLocalConnection(Machine& m);
void InstallFileReferenceList(Machine& m);  // flash.net.FileReference and FileReferenceList
void InstallRemoteLsoUsage(Machine& m);     // RemoteLSOUsage
void InstallMedia(Machine& m);              // Camera, Microphone, Video, NetConnection, NetStream
void InstallContextMenu(Machine& m);        // ContextMenu and ContextMenuItem
void InstallPrintJob(Machine& m);
void InstallExternalInterface(Machine& m);  // flash.external.ExternalInterface
void InstallButton(Machine& m);
void InstallTextSnapshot(Machine& m);
// The numbers of the built-ins for ASnative; made after every built-in exists.
void InstallNativeTable(Machine& m);
// Gives the built-ins the shape scripts see when they list them; run after every installer.
void ApplyBuiltinShapes(Machine& m);
// Delivers the LocalConnection calls sent before this frame and tells each sender's
// onStatus whether a receiver took it.
void RunLocalConnections(Machine& m);
// escape and unescape of the global functions.
std::string EscapeText(const std::string& s);
std::string UnescapeText(const std::string& s);
// The object of a package under _global.flash ("geom", "filters"), made on first use.
Object* FlashPackage(Machine& m, const std::string& name);
// Calls onSoundComplete of the Sound objects whose sound has played to its end.
void RunSoundCompletions(Machine& m);
// The properties a Sound object reads from its sound (duration, position) when it
// has no own property of that name: true and the value in `out` for those names.
bool GetSoundProperty(Machine& m, Object* sound, const std::string& name, Value* out);
// Finishes the loads asked for before this frame: reads each file and calls the
// object's onData (or sets a clip's variables and raises its data event).
void RunPendingLoads(Machine& m);
// Queues a load of `url` into an XML or LoadVars object (false when too many wait).
bool QueueLoad(Machine& m, Machine::LoadKind kind, Object* target, const std::string& url, ClipRef clip = {});
// Calls the timers whose time has come (a few catch-up calls at most per frame).
void RunDueTimers(Machine& m);
// Tells the listeners of the loader behind a loadClip request what became of it.
void ReportLoaderEvent(Machine& m, int request, Vm::LoadEvent event, DisplayHandle* target,
                       const Vm::LoadReport& report);

}  // namespace flash::avm1
