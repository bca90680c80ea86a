// How the built-in objects look to a script that lists their properties. The player
// builds part of its classes with a start-up script: the functions that script defines
// have a prototype object of their own (as every script function has), the objects it
// makes with `new Object()` know Object as their constructor, and the flags it gives
// with ASSetPropFlags differ from class to class. The installers give every built-in
// the usual shape (methods hidden and permanent); these tables give the differences,
// after everything is installed.
#include <string_view>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

// Functions defined by the start-up script, by their path from _global.
constexpr const char* kScriptFunctions[] = {
    "AsBroadcaster.addListener",
    "AsBroadcaster.initialize",
    "AsBroadcaster.removeListener",
    "Camera.get",
    "ContextMenu.prototype.copy",
    "ContextMenu.prototype.hideBuiltInItems",
    "ContextMenuItem.prototype.copy",
    "Error.prototype.toString",
    "LoadVars.prototype.addRequestHeader",
    "LoadVars.prototype.getBytesLoaded",
    "LoadVars.prototype.getBytesTotal",
    "LoadVars.prototype.onData",
    "LoadVars.prototype.onLoad",
    "LoadVars.prototype.toString",
    "Microphone.get",
    "Object.prototype.toLocaleString",
    "RemoteLSOUsage.getURLPageSupport",
    "SharedObject.deleteAll",
    "SharedObject.getDiskUsage",
    "SharedObject.getLocal",
    "SharedObject.getRemote",
    "XML.prototype.addRequestHeader",
    "XML.prototype.getBytesLoaded",
    "XML.prototype.getBytesTotal",
    "XML.prototype.onData",
    "XML.prototype.onLoad",
    "XMLSocket.prototype.onData",
    "flash.external.ExternalInterface._argumentsToAS",
    "flash.external.ExternalInterface._argumentsToXML",
    "flash.external.ExternalInterface._arrayToAS",
    "flash.external.ExternalInterface._arrayToJS",
    "flash.external.ExternalInterface._arrayToXML",
    "flash.external.ExternalInterface._callIn",
    "flash.external.ExternalInterface._objectToAS",
    "flash.external.ExternalInterface._objectToJS",
    "flash.external.ExternalInterface._objectToXML",
    "flash.external.ExternalInterface._toAS",
    "flash.external.ExternalInterface._toJS",
    "flash.external.ExternalInterface._toXML",
    "flash.external.ExternalInterface.addCallback",
    "flash.external.ExternalInterface.call",
    "flash.geom.ColorTransform.prototype.toString",
    "flash.geom.Point.distance",
    "flash.geom.Point.interpolate",
    "flash.geom.Point.polar",
    "flash.geom.Point.prototype.add",
    "flash.geom.Point.prototype.clone",
    "flash.geom.Point.prototype.equals",
    "flash.geom.Point.prototype.normalize",
    "flash.geom.Point.prototype.offset",
    "flash.geom.Point.prototype.subtract",
    "flash.geom.Point.prototype.toString",
    "flash.geom.Rectangle.prototype.clone",
    "flash.geom.Rectangle.prototype.contains",
    "flash.geom.Rectangle.prototype.containsPoint",
    "flash.geom.Rectangle.prototype.containsRectangle",
    "flash.geom.Rectangle.prototype.equals",
    "flash.geom.Rectangle.prototype.inflate",
    "flash.geom.Rectangle.prototype.inflatePoint",
    "flash.geom.Rectangle.prototype.intersection",
    "flash.geom.Rectangle.prototype.intersects",
    "flash.geom.Rectangle.prototype.isEmpty",
    "flash.geom.Rectangle.prototype.offset",
    "flash.geom.Rectangle.prototype.offsetPoint",
    "flash.geom.Rectangle.prototype.setEmpty",
    "flash.geom.Rectangle.prototype.toString",
    "flash.geom.Rectangle.prototype.union",
};

// Objects the start-up script makes with `new Object()`.
constexpr const char* kScriptObjects[] = {"Accessibility", "Math"};

// The names a rule changes: some, every own property, or every member (every own
// property but __proto__, constructor and prototype).
constexpr std::string_view kAll = "*";
constexpr std::string_view kMembers = "+";

struct FlagRule {
    const char* path;        // from _global
    std::string_view names;  // comma separated, or kAll or kMembers
    uint16_t set;
    uint16_t clear;
};

constexpr uint16_t kFixed = kDontEnum | kDontDelete | kReadOnly;

constexpr FlagRule kFlagRules[] = {
    {"Accessibility", "__proto__,constructor", kFixed, 0},
    {"Color.prototype", kAll, kFixed, 0},
    {"Date", kAll, kFixed, 0},
    {"Error.prototype", "message,name,toString", 0, kDontEnum | kDontDelete},
    {"LoadVars.prototype", "constructor,contentType,toString", kDontDelete, 0},
    {"flash.external.ExternalInterface", "__proto__,constructor,prototype", kFixed, 0},
    // The flash.geom classes and BitmapFilter are written as plain script classes:
    // their methods and accessors are ordinary properties.
    {"flash.filters.BitmapFilter.prototype", kMembers, 0, kFixed},
    {"flash.geom.ColorTransform.prototype", kMembers, 0, kFixed},
    {"flash.geom.Point", kMembers, 0, kFixed},
    {"flash.geom.Point.prototype", kMembers, 0, kFixed},
    {"flash.geom.Rectangle.prototype", kMembers, 0, kFixed},
    {"flash.geom.Transform.prototype", kMembers, 0, kFixed},
};

Object* Resolve(Machine& m, std::string_view path) {
    Object* o = m.global;
    while (o && !path.empty()) {
        size_t dot = path.find('.');
        std::string name(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (o == m.global && name == "flash") {
            o = m.flashPackages;  // on _global from version 6 on only
            continue;
        }
        const Property* p = o->FindOwn(name, m.caseSensitive);
        o = p && !p->getter ? p->value.AsObject() : nullptr;
    }
    return o;
}

bool Names(std::string_view names, const Property& p) {
    if (names == kAll) return true;
    if (names == kMembers)
        return p.name != Object::kProtoName && p.name != "constructor" && p.name != "prototype";
    while (!names.empty()) {
        size_t comma = names.find(',');
        if (names.substr(0, comma) == p.name) return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

void ApplyBuiltinShapes(Machine& m) {
    for (const char* path : kScriptFunctions) {
        Object* f = Resolve(m, path);
        if (!f || !f->IsFunction() || f->FindOwn("prototype", m.caseSensitive)) continue;
        Object* proto = m.NewObject();
        proto->Define("constructor", Value(f), kDontEnum | kDontDelete, m.caseSensitive);
        f->Define("prototype", Value(proto), kDontEnum | kDontDelete, m.caseSensitive);
    }
    // The start-up script leaves its variable `o` behind, set to null.
    if (!m.global->FindOwn("o", m.caseSensitive))
        m.global->Define("o", Value::Null(), kDontEnum, m.caseSensitive);
    Object* objectConstructor = Resolve(m, "Object");
    for (const char* path : kScriptObjects) {
        Object* o = Resolve(m, path);
        if (o && objectConstructor && !o->FindOwn("constructor", m.caseSensitive))
            o->Define("constructor", Value(objectConstructor), kFixed, m.caseSensitive);
    }
    for (const FlagRule& rule : kFlagRules) {
        Object* o = Resolve(m, rule.path);
        if (!o) continue;
        for (Property& p : o->Properties()) {
            if (Names(rule.names, p))
                o->SetFlags(p, static_cast<uint16_t>((p.flags & ~rule.clear) | rule.set));
        }
    }
}

}  // namespace flash::avm1
