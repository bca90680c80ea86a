// flash.net.FileReference and FileReferenceList. The engine has no file dialog to show
// and sends nothing to servers: a FileReference never gets a file, so its browse and
// download end as a dialog the user cancels (true now, onCancel on a later frame), and
// upload, with no file to send, answers false. FileReferenceList.browse opens nothing
// and answers false.
#include <algorithm>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// The properties of the file a reference stands for, all read-only.
constexpr const char* kFileProperties[] = {"creationDate", "creator", "modificationDate",
                                           "name",         "size",    "type"};

// Numbers of the function that gives an object the file properties.
constexpr int kFileReferenceTable = 2204;
constexpr int kAddFilePropertiesIndex = 200;

// The built-in Array constructor.
Object* ArrayConstructor(Machine& m) {
    const Property* ctor = m.arrayProto->FindOwn("constructor", m.caseSensitive);
    return ctor ? ctor->value.AsObject() : nullptr;
}

// A list of listeners as AsBroadcaster makes them: an array that names its constructor.
Value NewListenerList(Machine& m) {
    Object* list = m.NewArray();
    if (Object* ctor = ArrayConstructor(m))
        list->Define("constructor", Value(ctor), kDontEnum | kDontDelete, m.caseSensitive);
    return Value(list);
}

// No file is ever chosen, so there is nothing to read.
Value NoFile(NativeCall&) { return {}; }

void GiveFileProperties(Machine& m, Object* o, const Value& postData) {
    for (const char* name : kFileProperties) {
        Property& p = o->Define(name, Value(), 0, m.caseSensitive);
        p.getter = m.NewNative(NoFile);
        p.setter = nullptr;
    }
    o->Define("postData", Value(m.ToString(postData)), 0, m.caseSensitive);
}

// ASnative(2204, 200)(object, postData): gives `object` the file properties and postData;
// called with no object first, it gives them to `this`.
Value AddFileProperties(NativeCall& c) {
    Object* o = c.Arg(0).AsObject();
    if (!o) o = c.self;
    if (o) GiveFileProperties(c.m, o, c.Arg(1));
    return {};
}

// Each reference has its own listeners and the file properties.
Value Construct(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    c.self->Define("_listeners", NewListenerList(c.m), 0, c.m.caseSensitive);
    GiveFileProperties(c.m, c.self, Value());
    return Value(c.self);
}

// Tells the reference's listeners, on a later frame, that the dialog was cancelled.
void CancelLater(Machine& m, Object* reference) {
    if (m.timers.size() >= kMaxTimers) return;
    // Negative ids: scripts never get them, and the ids setInterval gives stay as they were.
    int id = -1;
    while (
        std::any_of(m.timers.begin(), m.timers.end(), [id](const Machine::Timer& t) { return t.id == id; }))
        --id;
    Machine::Timer t;
    t.id = id;
    t.target = Value(reference);
    t.method = "broadcastMessage";
    t.args = {Value("onCancel"), Value(reference)};
    t.periodMs = 0;
    t.dueMs = m.host.TimerMs();
    t.once = true;
    m.timers.push_back(std::move(t));
}

// browse(typeList) and download(url, defaultName): the dialog opens and is cancelled.
Value OpenDialog(NativeCall& c) {
    if (!c.self) return Value::Bool(false);
    CancelLater(c.m, c.self);
    return Value::Bool(true);
}

// upload(url): no file was chosen, so there is nothing to send.
Value Upload(NativeCall&) { return Value::Bool(false); }

Value Nothing(NativeCall&) { return {}; }

Value ConstructList(NativeCall& c) {
    if (!c.constructing || !c.self) return {};
    c.self->Define("_listeners", NewListenerList(c.m), 0, c.m.caseSensitive);
    // The list of files is made as `new Array()` makes one.
    Object* arrayCtor = ArrayConstructor(c.m);
    Value files = arrayCtor ? c.m.Construct(arrayCtor, {}) : Value(c.m.NewArray());
    c.self->Define("fileList", files, 0, c.m.caseSensitive);
    return Value(c.self);
}

Value BrowseList(NativeCall&) { return Value::Bool(false); }

}  // namespace

void InstallFileReferenceList(Machine& m) {
    Object* net = FlashPackage(m, "net");
    Object* referenceProto = NewBroadcaster(m, kDontEnum | kDontDelete);
    Object* reference = m.NewNative(Construct, referenceProto);
    // The dialog and transfer methods are there from version 8 on.
    constexpr uint16_t kMethodFlags = kDontEnum | kDontDelete | kVersion8Up;
    const std::pair<const char*, NativeFunction> methods[] = {
        {"browse", OpenDialog}, {"cancel", Nothing}, {"download", OpenDialog}, {"upload", Upload}};
    for (const auto& [name, fn] : methods)
        referenceProto->Define(name, Value(m.NewNative(fn)), kMethodFlags, m.caseSensitive);
    m.DefineBuiltin(net, "FileReference", Value(reference));
    m.RegisterNative(kFileReferenceTable, kAddFilePropertiesIndex, AddFileProperties);

    Object* listProto = NewBroadcaster(m, kDontEnum | kDontDelete);
    Object* list = m.NewNative(ConstructList, listProto);
    listProto->Define("browse", Value(m.NewNative(BrowseList)), kMethodFlags, m.caseSensitive);
    m.DefineBuiltin(net, "FileReferenceList", Value(list));
}

}  // namespace flash::avm1
