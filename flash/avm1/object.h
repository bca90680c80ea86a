#pragma once
// A script object: own properties in creation order with their flags, a prototype
// link, and what its kind adds (array elements, a wrapped primitive, a function's code
// and closure, a movie clip's display object). Objects are owned by the Machine's heap.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash/avm1/clip_ref.h"
#include "flash/avm1/value.h"

namespace flash::avm1 {

class Machine;
struct XmlNodeData;  // xml_node.h
struct BitmapPixels;

enum class ObjectKind : uint8_t {
    Plain,
    Function,
    Array,
    String,
    Number,
    Boolean,
    Clip,
    Super,
    Date,
    ColorTransform,
    TextFormat,
    Filter,     // a flash.filters object: its values in elements, its kind in primitive
    BitmapData  // pixels in bitmap (null once disposed)
};

// The flags of a property. Besides the three attributes, ASSetPropFlags can give a
// property version bits: a property whose bit says it does not exist in the movie's
// version is skipped by lookups (it is still an own property and still enumerated).
enum PropertyFlag : uint16_t {
    kDontEnum = 1,
    kDontDelete = 2,
    kReadOnly = 4,
    kVersion6Up = 0x80,     // absent before version 6
    kNotVersion6 = 0x100,   // absent in version 6 only
    kVersion7Up = 0x400,    // absent before version 7
    kVersion8Up = 0x1000,   // absent before version 8
    kVersion9Up = 0x2000,   // absent before version 9
    kVersion10Up = 0x4000,  // absent before version 10
};
// The version bits that hide a property from a movie of the given version.
uint16_t HiddenFlagsForVersion(int version);
// The version bits of a __proto__ property that end a walk of the prototype chain
// (`lookup`: the walk of a property lookup; else instanceof, isPrototypeOf, for..in).
uint16_t ProtoWalkHiddenFlags(int version, bool lookup);

struct Property {
    std::string name;  // as first spelled
    Value value;
    uint16_t flags = 0;
    Object* getter = nullptr;  // addProperty: a function called on read
    Object* setter = nullptr;  // and on write
    std::string key;           // the lookup key of the name
    int active = 0;            // calls of the getter or setter in progress
};

// Object.watch: a function called with (name, old value, new value, userData)
// before a property is written; what it returns is written instead.
struct Watcher {
    std::string key;  // the property's lookup key
    std::string name;
    Object* callback = nullptr;
    Value userData;
    int active = 0;  // calls of this watcher in progress
};

// One call of a built-in function.
struct NativeCall {
    Machine& m;
    Object* self;  // this (primitives arrive boxed)
    std::vector<Value>& args;
    bool constructing;  // called by new: self is the fresh object
    Object* callee;
    bool refused = false;  // a constructor refused its arguments: new gives undefined
    Value Arg(size_t i) const { return i < args.size() ? args[i] : Value(); }
};
using NativeFunction = Value (*)(NativeCall& call);

// The code of a script function (DefineFunction or DefineFunction2).
struct FunctionCode {
    std::string name;
    std::vector<uint8_t> code;
    std::vector<std::string> params;
    std::vector<uint8_t> paramRegisters;  // DefineFunction2: register per parameter, 0 = local
    bool isFunction2 = false;
    int registerCount = 4;
    uint16_t flags = 0;
    std::shared_ptr<const std::vector<std::string>> constants;  // pool in force at definition
};

class Object {
public:
    Object(ObjectKind kind, Object* proto) : kind(kind), proto(proto) {}

    // Own properties; keys are folded (lowercase) unless the movie is case sensitive.
    Property* FindOwn(const std::string& name, bool caseSensitive);
    const Property* FindOwn(const std::string& name, bool caseSensitive) const {
        return const_cast<Object*>(this)->FindOwn(name, caseSensitive);
    }
    // Adds or replaces; flags given replace the old ones.
    Property& Define(const std::string& name, Value value, uint16_t flags, bool caseSensitive);
    bool RemoveOwn(const std::string& name, bool caseSensitive);
    const std::vector<Property>& Properties() const { return properties_; }
    std::vector<Property>& Properties() { return properties_; }

    bool IsFunction() const { return kind == ObjectKind::Function; }

    // The prototype link. An object made with a prototype also has it as its own
    // `__proto__` property (hidden, permanent); defining, writing or removing that
    // property moves the link, and SetProto writes both.
    void SetProto(Object* p, bool caseSensitive);
    static bool IsProtoKey(const std::string& key) { return key == kProtoName; }
    static constexpr const char* kProtoName = "__proto__";
    // Changes a property's flags (ASSetPropFlags), keeping protoFlags.
    void SetFlags(Property& p, uint16_t flags);
    // Adds `flags` to every own property (ASSetPropFlags(o, null, flags)).
    void AddFlagsToAll(uint16_t flags);
    // The prototype a walk of the chain follows: none when the __proto__ property's
    // version bits hide it from the walk.
    Object* ProtoFor(uint16_t hiddenMask) const { return protoFlags & hiddenMask ? nullptr : proto; }

    ObjectKind kind;
    Object* proto;
    uint16_t protoFlags = 0;  // the flags of the own __proto__ property
    bool marked = false;

    // Function
    NativeFunction native = nullptr;
    std::shared_ptr<const FunctionCode> code;
    std::vector<Object*> scope;       // closure: scope chain at definition, innermost last
    std::vector<Object*> interfaces;  // implementsOp on a constructor
    uint64_t nativeId = 0;            // NativeId of a numbered built-in (ASnative); 0 for others

    std::vector<Watcher> watchers;

    // Array (a ColorTransform keeps its eight numbers here, a TextFormat its settings)
    std::vector<Value> elements;

    // String, Number and Boolean wrappers; a Date's time value
    Value primitive;

    // BitmapData
    std::shared_ptr<BitmapPixels> bitmap;

    // Clip: the display object, and where it was when it left the display list (a
    // reference to a removed clip reaches the clip placed at the same path since).
    ClipRef clip;
    std::string removedPath;

    // Super: where super.method() looks, and the this it passes
    Object* superProto = nullptr;
    Object* superThis = nullptr;
    Object* superHolder = nullptr;  // the prototype whose __constructor__ super() calls

    // XML and XMLNode objects: the node (null for any other object)
    std::shared_ptr<XmlNodeData> xml;

    // Made by the Sound constructor: the Sound methods act on no other object.
    bool sound = false;

    // Rebuilds the lookup keys after the case rule changed.
    void Reindex(bool caseSensitive);

private:
    // Objects with few properties are searched in order; an index is kept from
    // kIndexedFrom properties on.
    static constexpr size_t kIndexedFrom = 12;
    void BuildIndex();
    Property* FindKey(const std::string& key);
    std::vector<Property> properties_;
    std::unordered_map<std::string, uint32_t> index_;
};

// The number of a built-in reached by ASnative(table, index); never 0.
inline uint64_t NativeId(int table, int index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32 | static_cast<uint32_t>(index)) + 1;
}

// The lookup key of a property name.
std::string PropertyKey(const std::string& name, bool caseSensitive);

}  // namespace flash::avm1
