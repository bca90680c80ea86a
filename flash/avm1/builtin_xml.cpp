// XMLNode and XML: a tree of nodes (elements and text) that scripts walk through
// properties (firstChild, nextSibling, childNodes, attributes, ...), change with
// appendChild, insertBefore, removeNode and cloneNode, and write out with toString. An
// XML object is the root of a document: parseXML replaces its children with the nodes
// read from text, load reads a local file on a later frame. XMLSocket is here too: it
// never connects, since no network is used.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "flash/avm1/data_loads.h"
#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/xml_node.h"
#include "flash/avm1/xml_parser.h"

namespace flash::avm1 {

namespace {

XmlNodeData* Node(Object* o) { return o ? o->xml.get() : nullptr; }

Object* NodeProto(Machine& m) {
    Value ctor = m.Get(m.global, "XMLNode");
    Object* proto = ctor.IsObject() ? m.Get(ctor.AsObject(), "prototype").AsObject() : nullptr;
    return proto ? proto : m.objectProto;
}

// Makes `o` a node of the given type: an element named `text` or a text node holding it.
void MakeNode(Machine& m, Object* o, int type, const std::string* text) {
    auto node = std::make_shared<XmlNodeData>();
    node->type = type;
    if (text) {
        if (type == static_cast<int>(XmlNodeType::Element)) {
            node->hasName = true;
            node->name = *text;
        } else {
            node->hasValue = true;
            node->value = *text;
        }
    }
    node->attributes = m.New(ObjectKind::Plain, nullptr);  // nothing inherited is an attribute
    node->childNodes = m.NewArray();
    o->xml = std::move(node);
}

Object* NewNode(Machine& m, int type, const std::string& text) {
    Object* o = m.New(ObjectKind::Plain, NodeProto(m));
    MakeNode(m, o, type, &text);
    return o;
}

// childNodes shows the children again, whatever scripts did to the array. The copy
// counts as work, a little per element.
void SyncChildNodes(Machine& m, XmlNodeData& node) {
    for (size_t i = 0; i < node.children.size(); i += 64) m.Tick();
    node.childNodes->elements.assign(node.children.begin(), node.children.end());
}

// Takes the node out of its parent's children.
void Detach(Machine& m, Object* o) {
    XmlNodeData* node = Node(o);
    if (!node || !node->parent) return;
    XmlNodeData* parent = Node(node->parent);
    node->parent = nullptr;
    if (!parent) return;
    auto it = std::find(parent->children.begin(), parent->children.end(), o);
    if (it == parent->children.end()) return;
    parent->children.erase(it);
    SyncChildNodes(m, *parent);
}

// Whether putting `child` into `parent` would put a node below itself, as the player
// checks it: from version 8 `parent` may be neither `child` nor below it. Before, a node
// may go into itself, and the walk up from `parent`'s parent for `child` ends at a node
// that is its own parent.
bool Refused(Machine& m, Object* parent, Object* child) {
    bool strict = m.version >= 8;
    Object* o = strict ? parent : Node(parent)->parent;
    for (size_t steps = 0; o && steps <= kMaxObjects; ++steps) {
        XmlNodeData* node = Node(o);
        if (!node) return false;
        if (!strict && node->parent == o) return false;
        if (o == child) return true;
        o = node->parent;
    }
    return false;
}

// Puts `child` into `parent`'s children before `before` (at the end when null). One put
// into the parent it already has stays where it is. Trees of older movies may hold
// cycles, so every walk down a tree skips the nodes it is already inside, and every walk
// up is bounded.
bool Insert(Machine& m, Object* parent, Object* child, Object* before) {
    XmlNodeData* p = Node(parent);
    XmlNodeData* c = Node(child);
    if (!p || !c || Refused(m, parent, child)) return false;
    if (before && (before == child || Node(before) == nullptr || Node(before)->parent != parent))
        return false;
    if (c->parent == parent) return false;
    Detach(m, child);
    c->parent = parent;
    if (before) {
        p->children.insert(std::find(p->children.begin(), p->children.end(), before), child);
    } else {
        p->children.push_back(child);
    }
    SyncChildNodes(m, *p);
    return true;
}

Object* Sibling(Object* o, int step) {
    XmlNodeData* node = Node(o);
    XmlNodeData* parent = node ? Node(node->parent) : nullptr;
    if (!parent) return nullptr;
    auto it = std::find(parent->children.begin(), parent->children.end(), o);
    if (it == parent->children.end()) return nullptr;
    if (step < 0) return it == parent->children.begin() ? nullptr : *(it - 1);
    return it + 1 == parent->children.end() ? nullptr : *(it + 1);
}

// The attributes as name and text, in the order a for..in loop visits them (the
// reader defines them last to first, so parsed ones come out as written).
std::vector<std::pair<std::string, std::string>> Attributes(Machine& m, XmlNodeData& node) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!node.attributes) return out;
    Object* attributes = node.attributes;
    for (const std::string& name : m.EnumerableKeys(attributes)) {
        out.emplace_back(name, m.ToString(m.Get(attributes, name)));
    }
    return out;
}

// "a:b": the prefix "a" and the local name "b". A name with no colon, or with nothing
// after its first colon, has no prefix and is its own local name.
std::pair<std::string, std::string> SplitName(const std::string& name) {
    size_t colon = name.find(':');
    if (colon == std::string::npos || colon + 1 == name.size()) return {"", name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// The namespace bound to a prefix by an xmlns attribute of the node or an element
// around it; nothing when none binds it.
std::optional<std::string> NamespaceFor(Machine& m, Object* o, const std::string& prefix) {
    std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (size_t steps = 0; o && steps <= kMaxObjects; ++steps) {
        XmlNodeData* node = Node(o);
        if (!node) break;
        if (node->attributes) {
            if (const Property* p = node->attributes->FindOwn(attribute, m.caseSensitive)) {
                return m.ToString(p->value);
            }
        }
        o = node->parent;
    }
    return std::nullopt;
}

// The text of a node and everything below it, written without recursion so that any
// depth a script builds is fine.
std::string Serialize(Machine& m, Object* root) {
    std::string out;
    auto append = [&](const std::string& s) {
        m.CheckStringSize(out.size() + s.size());
        out += s;
    };
    struct Step {
        Object* node;
        size_t next;  // the child to write next
    };
    std::vector<Step> stack;
    std::unordered_set<Object*> inside;  // the elements being written: a node below itself is left out
    auto open = [&](Object* o) {
        XmlNodeData* node = Node(o);
        if (!node || inside.count(o)) return;
        if (node->type != static_cast<int>(XmlNodeType::Element)) {
            append(EscapeXml(node->value));
            return;
        }
        if (node->hasName) {
            std::string head = "<" + node->name;
            for (const auto& [name, value] : Attributes(m, *node))
                head += " " + name + "=\"" + EscapeXml(value) + "\"";
            append(head);
            if (node->children.empty()) {
                append(" />");
                return;
            }
            append(">");
        }
        stack.push_back({o, 0});
        inside.insert(o);
    };
    open(root);
    while (!stack.empty()) {
        m.Tick();
        Step& top = stack.back();
        XmlNodeData* node = Node(top.node);
        if (top.next < node->children.size()) {
            Object* child = node->children[top.next++];
            open(child);
            continue;
        }
        if (node->hasName) append("</" + node->name + ">");
        inside.erase(top.node);
        stack.pop_back();
    }
    return out;
}

// A copy of the node (and with `deep` of everything below it), in no tree.
Object* Clone(Machine& m, Object* source, bool deep) {
    auto copyOne = [&](Object* from) {
        XmlNodeData* node = Node(from);
        Object* o = m.New(ObjectKind::Plain, from->proto);
        MakeNode(m, o, node->type, nullptr);
        XmlNodeData* copy = Node(o);
        copy->hasName = node->hasName;
        copy->name = node->name;
        copy->hasValue = node->hasValue;
        copy->value = node->value;
        if (node->attributes) {
            for (const Property& p : node->attributes->Properties()) {
                if (!(p.flags & kDontEnum)) copy->attributes->Define(p.name, p.value, 0, m.caseSensitive);
            }
        }
        return o;
    };
    Object* root = copyOne(source);
    if (!deep) return root;
    std::vector<std::pair<Object*, Object*>> work{{source, root}};
    std::unordered_set<Object*> copied{source};  // each node is copied once, cycles are cut
    while (!work.empty()) {
        m.Tick();
        auto [from, to] = work.back();
        work.pop_back();
        std::vector<Object*> children = Node(from)->children;
        for (Object* child : children) {
            if (!copied.insert(child).second) continue;
            Object* copy = copyOne(child);
            Insert(m, to, copy, nullptr);
            work.emplace_back(child, copy);
        }
    }
    return root;
}

// --- XMLNode ---------------------------------------------------------------------

// new, or super() of a class that extends the constructor.
bool Constructing(NativeCall& c) {
    return c.self && !c.self->xml && (c.constructing || c.m.InstanceOf(c.self, c.callee));
}

void DefineNodeAccessors(Machine& m, Object* proto);

// new XMLNode(type, text): both are needed; without either no node is made.
Value NodeConstruct(NativeCall& c) {
    if (!Constructing(c) || c.args.size() < 2 || c.args[0].IsUndefined() || c.args[1].IsUndefined())
        return {};
    double type = c.m.ToNumber(c.Arg(0));
    std::string text = c.m.ToString(c.Arg(1));
    MakeNode(c.m, c.self, std::isfinite(type) ? static_cast<int>(std::clamp(type, -1e9, 1e9)) : 0, &text);
    if (c.self->proto) DefineNodeAccessors(c.m, c.self->proto);
    return Value(c.self);
}

Value NullOr(Object* o) { return o ? Value(o) : Value::Null(); }

Value GetAttributes(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node ? Value(node->attributes) : Value();
}

Value SetAttributes(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (node && c.Arg(0).IsObject()) node->attributes = c.Arg(0).AsObject();
    return {};
}

Value GetChildNodes(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node ? Value(node->childNodes) : Value();
}

Value GetFirstChild(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return NullOr(node->children.empty() ? nullptr : node->children.front());
}

Value GetLastChild(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return NullOr(node->children.empty() ? nullptr : node->children.back());
}

Value GetNextSibling(NativeCall& c) { return Node(c.self) ? NullOr(Sibling(c.self, 1)) : Value(); }
Value GetPreviousSibling(NativeCall& c) { return Node(c.self) ? NullOr(Sibling(c.self, -1)) : Value(); }

Value GetParentNode(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node ? NullOr(node->parent) : Value();
}

Value GetNodeType(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node ? Value(node->type) : Value();
}

Value GetNodeName(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return node->hasName ? Value(node->name) : Value::Null();
}

Value SetNodeName(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    // Setting undefined leaves the name as it was (null is the name "null").
    if (!node || node->type != static_cast<int>(XmlNodeType::Element) || c.Arg(0).IsUndefined()) return {};
    node->hasName = true;
    node->name = c.m.ToString(c.Arg(0));
    return {};
}

Value GetNodeValue(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return node->hasValue ? Value(node->value) : Value::Null();
}

Value SetNodeValue(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    node->hasValue = true;
    node->value = c.m.ToString(c.Arg(0));
    return {};
}

Value GetPrefix(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return node->hasName ? Value(SplitName(node->name).first) : Value::Null();
}

Value GetLocalName(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return node->hasName ? Value(SplitName(node->name).second) : Value::Null();
}

Value GetNamespaceUri(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    if (!node->hasName) return Value::Null();
    std::optional<std::string> uri = NamespaceFor(c.m, c.self, SplitName(node->name).first);
    return Value(uri.value_or(std::string()));
}

Value GetNamespaceForPrefix(NativeCall& c) {
    if (!Node(c.self)) return {};
    if (c.args.empty()) return Value::Null();
    std::optional<std::string> uri = NamespaceFor(c.m, c.self, c.m.ToString(c.Arg(0)));
    return uri ? Value(*uri) : Value::Null();
}

Value GetPrefixForNamespace(NativeCall& c) {
    if (!Node(c.self)) return {};
    if (c.args.empty()) return Value::Null();
    std::string uri = c.m.ToString(c.Arg(0));
    Object* o = c.self;
    for (size_t steps = 0; o && steps <= kMaxObjects; ++steps) {
        XmlNodeData* node = Node(o);
        if (!node) break;
        if (node->attributes) {
            for (const Property& p : node->attributes->Properties()) {
                if (p.name.compare(0, 5, "xmlns") != 0 || c.m.ToString(p.value) != uri) continue;
                if (p.name.size() == 5) return Value(std::string());
                if (p.name[5] == ':') return Value(p.name.substr(6));
            }
        }
        o = node->parent;
    }
    return Value::Null();
}

Value AppendChild(NativeCall& c) {
    Insert(c.m, c.self, c.Arg(0).AsObject(), nullptr);
    return {};
}

Value InsertBefore(NativeCall& c) {
    Object* before = c.Arg(1).AsObject();
    if (before) Insert(c.m, c.self, c.Arg(0).AsObject(), before);
    return {};
}

Value RemoveNode(NativeCall& c) {
    Detach(c.m, c.self);
    return {};
}

Value CloneNode(NativeCall& c) {
    if (!Node(c.self)) return {};
    return Value(Clone(c.m, c.self, c.m.ToBoolean(c.Arg(0))));
}

Value HasChildNodes(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node) return {};
    return Value::Bool(!node->children.empty());
}

// A document's declaration as the last parse (or a script) set it.
Value Declaration(Machine& m, Object* doc, const std::string& name) {
    XmlNodeData* node = Node(doc);
    if (!node || !node->document) return {};
    if (name == "xmlDecl") return node->hasXmlDecl ? Value(node->xmlDecl) : Value();
    return node->hasDocTypeDecl ? Value(node->docTypeDecl) : Value();
}

Value NodeToString(NativeCall& c) {
    if (!Node(c.self)) return {};  // not a node: nothing to write
    std::string prefix;
    // A document writes its declarations first.
    for (const char* name : {"xmlDecl", "docTypeDecl"}) {
        if (Value v = Declaration(c.m, c.self, name); !v.IsNullish()) prefix += c.m.ToString(v);
    }
    return Value(c.m.Concat(prefix, Serialize(c.m, c.self)));
}

// --- XML ---------------------------------------------------------------------------

// Replaces the document's children with the nodes read from `text`.
void ParseInto(Machine& m, Object* doc, const std::string& text) {
    XmlNodeData* root = Node(doc);
    if (!root) return;
    for (Object* child : root->children) {
        if (XmlNodeData* node = Node(child)) node->parent = nullptr;
    }
    root->children.clear();
    root->childNodes->elements.clear();
    XmlLimits limits;
    limits.maxNodes = kMaxXmlNodes;
    limits.maxDepth = kMaxXmlDepth;
    XmlParseResult parsed = ParseXml(text, m.ToBoolean(m.Get(doc, "ignoreWhite")), limits);
    if (!Node(doc)) return;  // ignoreWhite may be a script's getter
    // Elements with an id attribute are listed in the document's idMap (before
    // version 8 on the document itself).
    Object* ids = m.version >= 8 ? m.Get(doc, "idMap").AsObject() : doc;
    Object* nodeCtor = m.Get(m.global, "XMLNode").AsObject();
    std::vector<Object*> made;
    made.reserve(parsed.nodes.size());
    for (XmlParsedNode& parsedNode : parsed.nodes) {
        m.Tick();
        bool element = parsedNode.type == XmlNodeType::Element;
        Object* o =
            NewNode(m, static_cast<int>(parsedNode.type), element ? parsedNode.name : parsedNode.value);
        if (nodeCtor) o->Define("constructor", Value(nodeCtor), kDontEnum | kDontDelete, m.caseSensitive);
        Object* attributes = Node(o)->attributes;
        for (auto it = parsedNode.attributes.rbegin(); it != parsedNode.attributes.rend(); ++it) {
            attributes->Define(it->first, Value(it->second), 0, m.caseSensitive);
        }
        for (auto& [name, value] : parsedNode.attributes) {
            if (name == "id" && ids) m.Set(ids, value, Value(o));
        }
        Object* parent = parsedNode.parent < 0 ? doc : made[parsedNode.parent];
        Node(o)->parent = parent;
        Node(parent)->children.push_back(o);
        Node(parent)->childNodes->elements.push_back(Value(o));
        made.push_back(o);
    }
    // Declarations a new text lacks are gone from the document.
    root->document = true;
    root->hasXmlDecl = parsed.hasXmlDecl;
    root->xmlDecl = parsed.xmlDecl;
    root->hasDocTypeDecl = parsed.hasDocTypeDecl;
    root->docTypeDecl = parsed.docTypeDecl;
    root->status = parsed.status;
}

// The document properties, on the prototype of each document made (XML.prototype
// gets them with the first document). Writing undefined to one changes nothing; any
// other value is converted to text first (an object's toString runs), whatever the
// property keeps.
void ConvertToTextFirst(NativeCall& c) {
    if (c.Arg(0).IsObject()) c.m.ToString(c.Arg(0));
}

Value GetIgnoreWhite(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node && node->document ? Value::Bool(node->ignoreWhite) : Value();
}

Value SetIgnoreWhite(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    ConvertToTextFirst(c);
    if (XmlNodeData* node = Node(c.self); node && node->document) node->ignoreWhite = c.m.ToBoolean(c.Arg(0));
    return {};
}
Value GetContentType(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node && node->document ? Value(node->contentType) : Value();
}
Value SetContentType(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    std::string text = c.m.ToString(c.Arg(0));
    if (XmlNodeData* node = Node(c.self); node && node->document) node->contentType = std::move(text);
    return {};
}
Value GetStatus(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    return node && node->document ? Value(node->status) : Value();
}
// The status is a whole number.
Value SetStatus(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    ConvertToTextFirst(c);
    double status = ToInt32(c.m.ToNumber(c.Arg(0)));
    if (XmlNodeData* node = Node(c.self); node && node->document) node->status = status;
    return {};
}
Value GetLoaded(NativeCall& c) {
    XmlNodeData* node = Node(c.self);
    if (!node || !node->document || node->loaded < 0) return {};
    return Value::Bool(node->loaded != 0);
}
Value SetLoaded(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    ConvertToTextFirst(c);
    if (XmlNodeData* node = Node(c.self); node && node->document)
        node->loaded = c.m.ToBoolean(c.Arg(0)) ? 1 : 0;
    return {};
}
Value GetXmlDecl(NativeCall& c) { return c.self ? Declaration(c.m, c.self, "xmlDecl") : Value(); }
Value GetDocTypeDecl(NativeCall& c) { return c.self ? Declaration(c.m, c.self, "docTypeDecl") : Value(); }
Value SetXmlDecl(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    std::string text = c.m.ToString(c.Arg(0));
    if (XmlNodeData* node = Node(c.self); node && node->document) {
        node->hasXmlDecl = true;
        node->xmlDecl = std::move(text);
    }
    return {};
}
Value SetDocTypeDecl(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    std::string text = c.m.ToString(c.Arg(0));
    if (XmlNodeData* node = Node(c.self); node && node->document) {
        node->hasDocTypeDecl = true;
        node->docTypeDecl = std::move(text);
    }
    return {};
}

void DefineDocumentAccessors(Machine& m, Object* proto) {
    const struct {
        const char* name;
        NativeFunction get;
        NativeFunction set;
    } accessors[] = {
        {"contentType", GetContentType, SetContentType},
        {"docTypeDecl", GetDocTypeDecl, SetDocTypeDecl},
        {"ignoreWhite", GetIgnoreWhite, SetIgnoreWhite},
        {"loaded", GetLoaded, SetLoaded},
        {"status", GetStatus, SetStatus},
        {"xmlDecl", GetXmlDecl, SetXmlDecl},
    };
    for (const auto& a : accessors) {
        if (proto->FindOwn(a.name, m.caseSensitive)) continue;
        Property& p = proto->Define(a.name, Value(), 0, m.caseSensitive);
        p.getter = m.NewNative(a.get);
        p.setter = m.NewNative(a.set);
    }
}

Value XmlConstruct(NativeCall& c) {
    if (!Constructing(c)) return {};
    MakeNode(c.m, c.self, static_cast<int>(XmlNodeType::Element), nullptr);
    Node(c.self)->document = true;
    if (c.self->proto) DefineDocumentAccessors(c.m, c.self->proto);
    if (c.m.version >= 8) c.m.Set(c.self, "idMap", Value(c.m.New(ObjectKind::Plain, nullptr)));
    if (!c.args.empty() && !c.args[0].IsUndefined()) ParseInto(c.m, c.self, c.m.ToString(c.args[0]));
    return Value(c.self);
}

// parseXML(text): undefined leaves the document as it is.
Value ParseXmlMethod(NativeCall& c) {
    if (!Node(c.self) || c.Arg(0).IsUndefined()) return {};
    ParseInto(c.m, c.self, c.m.ToString(c.Arg(0)));
    return {};
}

// A node made by a script's request: its prototype gets the node properties it lacks.
Value NewNodeForScript(Machine& m, XmlNodeType type, const std::string& text) {
    Object* o = NewNode(m, static_cast<int>(type), text);
    if (o->proto) DefineNodeAccessors(m, o->proto);
    return Value(o);
}

// createElement(name), createTextNode(text): no node without a name or text.
Value CreateElement(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    return NewNodeForScript(c.m, XmlNodeType::Element, c.m.ToString(c.Arg(0)));
}

Value CreateTextNode(NativeCall& c) {
    if (c.Arg(0).IsUndefined()) return {};
    return NewNodeForScript(c.m, XmlNodeType::Text, c.m.ToString(c.Arg(0)));
}

// onData(text): parses the text and reports success, or failure when nothing came.
Value XmlOnData(NativeCall& c) {
    if (!c.self) return {};
    Value onLoad = c.m.Get(c.self, "onLoad");
    if (c.Arg(0).IsUndefined()) {
        c.m.Call(onLoad, c.self, {Value::Bool(false)});
        return {};
    }
    ParseInto(c.m, c.self, c.m.ToString(c.Arg(0)));
    c.m.Set(c.self, "loaded", Value::Bool(true));
    c.m.Call(onLoad, c.self, {Value::Bool(true)});
    return {};
}

Value Nothing(NativeCall&) { return {}; }

Value Load(NativeCall& c) {
    if (!c.self || c.args.empty()) return Value::Bool(false);
    std::string url = c.m.ToString(c.Arg(0));
    c.m.Set(c.self, "loaded", Value::Bool(false));
    SetLoadState(c.m, c.self, "_bytesLoaded", Value(0), kDontEnum | kDontDelete);
    return Value::Bool(QueueLoad(c.m, Machine::LoadKind::Xml, c.self, url));
}

// sendAndLoad(url, target): the answer would come from a server; none does, so the
// target's load fails on a later frame.
Value SendAndLoad(NativeCall& c) {
    Object* target = c.Arg(1).AsObject();
    if (!c.self || !target) return Value::Bool(false);
    c.m.Set(target, "loaded", Value::Bool(false));
    return Value::Bool(QueueLoad(c.m, Machine::LoadKind::Xml, target, std::string()));
}

// send(url): nothing is sent anywhere.
Value Send(NativeCall& c) { return Value::Bool(false); }

Value GetBytesLoaded(NativeCall& c) { return c.self ? c.m.Get(c.self, "_bytesLoaded") : Value(); }
Value GetBytesTotal(NativeCall& c) { return c.self ? c.m.Get(c.self, "_bytesTotal") : Value(); }

// --- XMLSocket -----------------------------------------------------------------------

Value SocketConstruct(NativeCall& c) { return c.constructing ? Value(c.self) : Value(); }
// connect: no connection is ever made; false says the attempt could not start.
Value SocketConnect(NativeCall&) { return Value::Bool(false); }

// onData(text): the text read as an XML document, handed to onXML.
Value SocketOnData(NativeCall& c) {
    if (!c.self) return {};
    Value doc = c.m.Construct(c.m.Get(c.m.global, "XML").AsObject(), {c.Arg(0)});
    c.m.Call(c.m.Get(c.self, "onXML"), c.self, {doc});
    return {};
}

// ASnative(100, 5)(text): the text as XML writes it; undefined without an argument.
Value EscapeXmlNative(NativeCall& c) {
    if (c.args.empty()) return {};
    return Value(EscapeXml(c.m.ToString(c.args[0])));
}

// The node properties, on a prototype that lacks them: XMLNode.prototype from the
// start, and whatever prototype a node is made with later.
void DefineNodeAccessors(Machine& m, Object* proto) {
    const struct {
        const char* name;
        NativeFunction get;
        NativeFunction set;
    } accessors[] = {
        {"attributes", GetAttributes, SetAttributes},
        {"childNodes", GetChildNodes, nullptr},
        {"firstChild", GetFirstChild, nullptr},
        {"lastChild", GetLastChild, nullptr},
        {"localName", GetLocalName, nullptr},
        {"namespaceURI", GetNamespaceUri, nullptr},
        {"nextSibling", GetNextSibling, nullptr},
        {"nodeName", GetNodeName, SetNodeName},
        {"nodeType", GetNodeType, nullptr},
        {"nodeValue", GetNodeValue, SetNodeValue},
        {"parentNode", GetParentNode, nullptr},
        {"prefix", GetPrefix, nullptr},
        {"previousSibling", GetPreviousSibling, nullptr},
    };
    for (const auto& a : accessors) {
        if (proto->FindOwn(a.name, m.caseSensitive)) continue;
        Property& p = proto->Define(a.name, Value(), 0, m.caseSensitive);
        p.getter = m.NewNative(a.get);
        p.setter = a.set ? m.NewNative(a.set) : nullptr;
    }
}

}  // namespace

void InstallXml(Machine& m) {
    Object* nodeProto = m.NewObject();
    Object* nodeCtor = m.NewNative(NodeConstruct, nodeProto);
    const std::pair<const char*, NativeFunction> nodeMethods[] = {
        {"appendChild", AppendChild},
        {"cloneNode", CloneNode},
        {"getNamespaceForPrefix", GetNamespaceForPrefix},
        {"getPrefixForNamespace", GetPrefixForNamespace},
        {"hasChildNodes", HasChildNodes},
        {"insertBefore", InsertBefore},
        {"removeNode", RemoveNode},
        {"toString", NodeToString},
    };
    // The methods of both prototypes are plain properties scripts may change.
    for (auto [name, fn] : nodeMethods) nodeProto->Define(name, Value(m.NewNative(fn)), 0, m.caseSensitive);
    DefineNodeAccessors(m, nodeProto);
    m.DefineBuiltin(m.global, "XMLNode", Value(nodeCtor));
    m.RegisterNative(100, 5, EscapeXmlNative);

    // XML.prototype is made as an XMLNode: it has no constructor of its own.
    Object* xmlProto = m.New(ObjectKind::Plain, nodeProto);
    xmlProto->Define("__constructor__", Value(nodeCtor), kDontEnum | kVersion6Up, m.caseSensitive);
    Object* xmlCtor = m.NewNative(XmlConstruct, xmlProto);
    xmlProto->RemoveOwn("constructor", m.caseSensitive);
    // Some methods come with a prototype object, as functions written in scripts do.
    const struct {
        const char* name;
        NativeFunction fn;
        bool withPrototype;
    } xmlMethods[] = {
        {"addRequestHeader", Nothing, true},
        {"createElement", CreateElement, false},
        {"createTextNode", CreateTextNode, false},
        {"getBytesLoaded", GetBytesLoaded, true},
        {"getBytesTotal", GetBytesTotal, true},
        {"load", Load, false},
        {"onData", XmlOnData, true},
        {"onLoad", Nothing, true},
        {"parseXML", ParseXmlMethod, false},
        {"send", Send, false},
        {"sendAndLoad", SendAndLoad, false},
    };
    for (const auto& method : xmlMethods) {
        Object* fn = m.NewNative(method.fn, method.withPrototype ? m.NewObject() : nullptr);
        xmlProto->Define(method.name, Value(fn), 0, m.caseSensitive);
    }
    m.DefineBuiltin(m.global, "XML", Value(xmlCtor));

    Object* socketProto = m.NewObject();
    Object* socketCtor = m.NewNative(SocketConstruct, socketProto);
    m.DefineMethod(socketProto, "connect", SocketConnect);
    m.DefineMethod(socketProto, "send", Nothing);
    m.DefineMethod(socketProto, "close", Nothing);
    m.DefineMethod(socketProto, "onData", SocketOnData);
    m.DefineBuiltin(m.global, "XMLSocket", Value(socketCtor));
}

}  // namespace flash::avm1
