// GetVariable, SetVariable, DefineLocal, DefineLocal2, Delete, Delete2, SetTarget,
// SetTarget2, TargetPath; variable lookup through the scope chain and target paths
// in slash ("/a/b:v", "../c") and dot ("_root.a.v") form.
#include "flash/avm1/activation.h"
#include "util/text_case.h"

namespace flash::avm1 {

namespace {

// The longest name of one step of a target path.
constexpr size_t kMaxPathSegment = 127;

// "_level3" -> 3; -1 for anything else.
int LevelNumber(const std::string& name) {
    if (name.size() < 7 || !StartsWithIgnoringAsciiCase(name, "_level")) return -1;
    int n = 0;
    for (size_t i = 6; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > kMaxLevelNumber) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

bool SameName(Machine& m, const std::string& a, const char* b) {
    return m.caseSensitive ? a == b : EqualsIgnoringAsciiCase(a, b);
}

// Special names every scope knows; found tells whether name was one.
Value SpecialName(Activation& a, const std::string& name, bool* found) {
    *found = true;
    Machine& m = a.m;
    if (SameName(m, name, "this")) {
        // A function keeps its this as a local variable unless it preloads it into a
        // register; then the name finds the function's clip, before version 6 nothing.
        if (a.locals) return m.version >= 6 ? Value(a.TargetObject()) : Value();
        return a.self ? Value(a.self) : Value();
    }
    if (SameName(m, name, "_global")) return Value(m.global);
    if (SameName(m, name, "_root")) return Value(m.ClipObject(m.RootOf(a.Target())));
    int level = LevelNumber(name);
    if (level >= 0) {
        DisplayHandle* clip = m.host.Level(level);  // an empty level is undefined
        return clip ? Value(m.ObjectForClip(*clip)) : Value();
    }
    *found = false;
    return {};
}

// The object in the scope chain that holds name; null when none does. ownOnly passes
// over objects that have it only from a prototype.
Object* ScopeHolding(Activation& a, const std::string& name, bool ownOnly = false) {
    auto holds = [&](Object* o) {
        if (!ownOnly) return a.m.Has(o, name);
        Object* followed = a.m.Follow(o);
        return followed && a.m.FindVisible(followed, name) != nullptr;
    };
    for (auto it = a.withStack.rbegin(); it != a.withStack.rend(); ++it) {
        if (holds(*it)) return *it;
    }
    for (auto it = a.scope.rbegin(); it != a.scope.rend(); ++it) {
        if (holds(*it)) return *it;
    }
    if (holds(a.m.global)) return a.m.global;
    return nullptr;
}

// Whether an assignment to a plain name stops at this scope object: the object has the
// name itself (a property, a clip's display property or child), or a prototype has it
// as a property with a setter. A plain value only a prototype has is shadowed further
// out instead.
bool HoldsForWrite(Machine& m, Object* o, const std::string& name) {
    if (!m.Has(o, name)) return false;
    o = m.Follow(o);
    if (!o || m.FindVisible(o, name)) return true;
    Object* p = o->proto;
    for (int depth = 0; p && depth < kMaxPrototypeChain; ++depth, p = p->proto) {
        if (Property* found = m.FindVisible(p, name)) return found->getter || found->setter;
    }
    // Not from a prototype: the object's own kind has it, a display property of a clip
    // say (their names all begin with '_'). A child clip of that name is no place to
    // write to.
    DisplayHandle* clip = m.ClipOf(o);
    return !clip || name.starts_with('_') || !clip->ChildByName(name, m.caseSensitive);
}

bool IsSeparator(char c) { return c == '/' || c == ':' || c == '.'; }

// Whether the part of a path before its variable names a clip in a form the player
// reads: names and ".." joined by one of '/', ':', '.' (each maybe followed by ':'),
// opened by an optional '/' or ':' and closed by an optional single separator. Once a
// '/' or ".." has been read, '.' no longer separates names, and ".." never follows a
// lone '.'.
bool IsTargetSyntax(const std::string& t) {
    if (t == "/") return true;
    size_t n = t.size(), i = 0;
    bool slashForm = !t.empty() && t[0] == '/';
    if (!t.empty() && (t[0] == '/' || t[0] == ':')) {
        i = 1;
        if (i < n && t[i] == ':') ++i;
    }
    bool afterDot = false;
    for (;;) {
        if (t.compare(i, 2, "..") == 0) {
            if (afterDot) return false;
            i += 2;
            slashForm = true;
        } else {
            size_t j = i;
            while (j < n && !IsSeparator(t[j])) ++j;
            if (j == i) return false;
            i = j;
        }
        if (i == n) return true;
        char c = t[i];
        if (!IsSeparator(c) || (c == '.' && slashForm)) return false;
        if (c == '/') slashForm = true;
        if (++i == n) return true;
        afterDot = c == '.';
        if (t[i] == ':') {
            afterDot = false;
            if (++i == n) return false;
        }
    }
}

bool IsPath(const std::string& name) { return name.find_first_of(":/.") != std::string::npos; }

// Splits "target:var" or "target.var" at the last ':' or '.'; false when either part
// is missing or the target is not in a form that names a clip ("a.", ".a", "..").
bool SplitPath(const std::string& path, std::string& target, std::string& var) {
    size_t cut = path.find_last_of(":.");
    if (cut == std::string::npos) return false;
    target = path.substr(0, cut);
    var = path.substr(cut + 1);
    return !target.empty() && !var.empty() && IsTargetSyntax(target);
}

// In a path a clip's child comes before a property of the same name.
Object* PathChild(Machine& m, Object* from, const std::string& name) {
    DisplayHandle* clip = m.ClipOf(from);
    DisplayHandle* child = clip ? clip->ChildByName(name, m.caseSensitive) : nullptr;
    return child ? m.ObjectForClip(*child) : nullptr;
}

}  // namespace

Value LookupVariable(Activation& a, const std::string& name, Object** holder) {
    if (holder) *holder = nullptr;
    // A function's own locals (a parameter named "this", say) come before the special names.
    if (a.locals && a.withStack.empty()) {
        if (Property* p = a.locals->FindOwn(name, a.m.caseSensitive); p && !p->getter) {
            if (holder) *holder = a.locals;
            return p->value;
        }
    }
    // "this" is a variable like others that scripts may assign; the special value is
    // what it is when no scope has one.
    Object* scope = nullptr;
    bool isThis = SameName(a.m, name, "this");
    if (isThis && (scope = ScopeHolding(a, name))) {
        if (holder) *holder = scope;
        return a.m.Get(scope, name);
    }
    // So is a level's name ("_level0"), though neither a variable of _global nor a clip
    // of that name hides the level.
    if (LevelNumber(name) >= 0 && (scope = ScopeHolding(a, name, true)) && scope != a.m.global) {
        if (holder) *holder = scope;
        return a.m.Get(scope, name);
    }
    bool special;
    Value v = SpecialName(a, name, &special);
    if (special) return v;
    scope = ScopeHolding(a, name);
    if (holder) *holder = scope;
    return scope ? a.m.Get(scope, name) : Value();
}

// Follows a path segment by segment; the result may be a primitive (for "s.length").
// fromTimeline: the first name is looked up on the current target alone (a slash path
// naming a clip), not through the scope chain. withGlobal false: the first name is not
// looked up on _global.
Value ResolveTargetValue(Activation& a, const std::string& path, bool fromTimeline = false,
                         bool withGlobal = true) {
    Machine& m = a.m;
    if (path.empty()) return a.targetLost ? Value() : Value(a.TargetObject());
    // Names in a path are never empty between two slashes.
    if (path.find("//") != std::string::npos) return {};
    Value cur;
    bool first = true;
    size_t i = 0;
    if (path[0] == '/') {
        cur = Value(m.ClipObject(m.RootOf(a.Target())));
        first = false;
        i = 1;
    }
    while (i < path.size()) {
        std::string seg;
        bool cut = false;
        if (path.compare(i, 2, "..") == 0) {
            seg = "..";
            i += 2;
        } else {
            size_t end = path.find_first_of("/.:", i);
            if (end == std::string::npos) end = path.size();
            // A name in a path holds at most kMaxPathSegment bytes; what is longer
            // goes on as the next name.
            cut = end - i > kMaxPathSegment;
            if (cut) end = i + kMaxPathSegment;
            seg = path.substr(i, end - i);
            i = end;
        }
        if (!cut && i < path.size() && (path[i] == '/' || path[i] == '.' || path[i] == ':')) ++i;
        if (seg.empty()) continue;
        if (seg == "..") {
            DisplayHandle* base = first ? a.Target() : m.ClipOf(cur);
            if (!base) return {};
            cur = Value(m.ClipObject(base->Parent()));
        } else if (first && fromTimeline) {
            bool special;
            cur = SpecialName(a, seg, &special);
            if (!special) {
                Object* timeline = a.targetLost ? nullptr : a.TargetObject();
                Object* child = PathChild(m, timeline, seg);
                cur = child ? Value(child) : timeline ? m.GetMember(Value(timeline), seg) : Value();
            }
        } else if (first) {
            Object* holder = nullptr;
            cur = LookupVariable(a, seg, &holder);
            if (!withGlobal && holder && holder == m.global) cur = Value();
            if (Object* child = PathChild(m, holder, seg)) cur = Value(child);
        } else if (Object* child = cur.IsObject() ? PathChild(m, cur.AsObject(), seg) : nullptr) {
            cur = Value(child);
        } else if (int level = LevelNumber(seg); level >= 0 && m.ClipOf(cur)) {
            // From any clip a path may go on at another level.
            cur = Value(m.ClipObject(m.host.Level(level)));
        } else {
            cur = m.GetMember(cur, seg);
        }
        first = false;
        if (cur.IsNullish()) return {};
    }
    return cur;
}

Object* ResolveTarget(Activation& a, const std::string& path) {
    return ResolveTargetValue(a, path).AsObject();
}

DisplayHandle* ResolveClip(Activation& a, const Value& target) {
    if (target.IsObject()) return a.m.ClipOf(target);
    return a.m.ClipOf(ResolveTarget(a, a.m.ToString(target)));
}

DisplayHandle* ResolvePropertyClip(Activation& a, const Value& target) {
    if (target.IsObject()) return a.m.ClipOf(target);
    return a.m.ClipOf(ResolveTargetValue(a, a.m.ToString(target), false, false).AsObject());
}

DisplayHandle* ClipAtDotPath(Machine& m, const std::string& dotPath) {
    size_t dot = dotPath.find('.');
    int level = LevelNumber(dotPath.substr(0, dot));
    DisplayHandle* clip = level >= 0 ? m.host.Level(level) : nullptr;
    while (clip && dot != std::string::npos) {
        size_t next = dotPath.find('.', dot + 1);
        clip = clip->ChildByName(dotPath.substr(dot + 1, next - dot - 1), m.caseSensitive);
        dot = next;
    }
    return clip;
}

Value GetVariable(Activation& a, const std::string& path) {
    if (!IsPath(path)) {
        // Version 4 knows no this, _root, _levelN or _global by name outside paths:
        // they are variables like others there.
        if (a.m.version < 5) {
            for (auto it = a.scope.rbegin(); it != a.scope.rend(); ++it) {
                if (a.m.FindVisible(*it, path)) return a.m.Get(*it, path);
            }
            bool special;
            SpecialName(a, path, &special);
            if (special || SameName(a.m, path, "_parent")) return {};
        }
        return LookupVariable(a, path);
    }
    std::string target, var;
    if (path.find(':') == std::string::npos && path.find('.') == std::string::npos) {
        // A slash path without a variable names a clip. Its names are separated by one
        // slash each; only the end may have a slash more. When it names no clip, it is
        // the name of a variable, as SetVariable writes it.
        Value clip = ResolveTargetValue(a, path, true);
        return a.m.ClipOf(clip) ? clip : LookupVariable(a, path);
    }
    // Otherwise the text after the last ':' or '.' names a variable of the clip the text
    // before it names.
    if (!SplitPath(path, target, var)) return {};
    Value o = ResolveTargetValue(a, target);
    if (o.IsNullish()) return {};
    return a.m.GetMember(o, var);
}

void SetVariable(Activation& a, const std::string& path, Value v) {
    Machine& m = a.m;
    std::string target, var;
    // A slash path without a variable names a clip, so it is no place to write to: the
    // whole text is the variable's name.
    bool slashesOnly = path.find_first_of(":.") == std::string::npos;
    if (IsPath(path) && !slashesOnly) {
        if (!SplitPath(path, target, var)) return;
        if (Object* o = ResolveTarget(a, target)) m.Set(o, var, std::move(v));
        return;
    }
    for (auto it = a.withStack.rbegin(); it != a.withStack.rend(); ++it) {
        if (HoldsForWrite(m, *it, path)) {
            m.Set(*it, path, std::move(v));
            return;
        }
    }
    for (size_t i = a.scope.size(); i-- > 1;) {
        if (HoldsForWrite(m, a.scope[i], path)) {
            m.Set(a.scope[i], path, std::move(v));
            return;
        }
    }
    // Otherwise the variable lives on the timeline the code belongs to.
    Object* base = a.scope.empty() ? a.TargetObject() : a.scope[0];
    m.Set(base, path, std::move(v));
}

namespace {

// Deletes a variable from the scope that holds it, or the last step of a dot or colon
// path ("o.b", "/clip:v") from the object the rest of the path names.
bool DeleteVariable(Activation& a, const std::string& path) {
    std::string target, var;
    bool slashesOnly = path.find_first_of(":.") == std::string::npos;
    if (IsPath(path) && !slashesOnly && SplitPath(path, target, var)) {
        Object* o = ResolveTarget(a, target);
        return o && a.m.Delete(o, var);
    }
    // A scope that has the name only from a prototype keeps it: the delete goes on to
    // the next scope that holds it itself.
    Object* holder = ScopeHolding(a, path, true);
    return holder && a.m.Delete(holder, path);
}

void DefineLocal(Activation& a, const std::string& name, Value v) {
    // Outside a function there is no local scope: the name is assigned as by
    // SetVariable, to a with() object that has it, else to the timeline.
    if (!a.locals) {
        SetVariable(a, name, std::move(v));
        return;
    }
    a.m.Set(a.locals, name, std::move(v));
}

void SetTargetPath(Activation& a, const Value& target) {
    Machine& m = a.m;
    // The target is named by a path: a clip's own, or the text of any other value (an
    // object's toString is called). "" goes back to the block's own clip.
    DisplayHandle* named = target.IsObject() ? m.ClipOf(target) : nullptr;
    std::string path = named ? named->DotPath() : m.ToString(target);
    // Paths are relative to the block's own clip, not to an earlier tellTarget's.
    if (DisplayHandle* own = a.OriginalTarget()) {
        a.target = own->Ref();
        a.targetLost = false;
        if (!a.scope.empty()) a.scope[0] = m.ObjectForClip(*own);
    }
    DisplayHandle* clip = path.empty() ? a.OriginalTarget() : ResolveClip(a, Value(path));
    // An unknown target sends the actions, and its variables, to the root; the target
    // itself reads as undefined.
    a.targetLost = !clip;
    if (!clip) clip = m.RootOf(a.OriginalTarget());
    a.target = clip ? clip->Ref() : ClipRef();
    if (!a.scope.empty() && clip) a.scope[0] = m.ObjectForClip(*clip);
}

}  // namespace

void VariableAction(Activation& a, Op op, PayloadReader& in) {
    Machine& m = a.m;
    switch (op) {
    case Op::GetVariable: {
        std::string name = m.ToString(a.Pop());
        a.Push(GetVariable(a, name));
        break;
    }
    case Op::SetVariable: {
        Value v = a.Pop();
        std::string name = m.ToString(a.Pop());
        SetVariable(a, name, std::move(v));
        break;
    }
    case Op::DefineLocal: {
        Value v = a.Pop();
        DefineLocal(a, m.ToString(a.Pop()), std::move(v));
        break;
    }
    case Op::DefineLocal2: {
        std::string name = m.ToString(a.Pop());
        Object* o = a.locals ? a.locals : (a.scope.empty() ? a.TargetObject() : a.scope[0]);
        if (o && !o->FindOwn(name, m.caseSensitive)) m.Set(o, name, Value());
        break;
    }
    case Op::Delete: {
        std::string name = m.ToString(a.Pop());
        Value target = a.Pop();
        // Before version 7 a delete without an object takes the name as a variable or a
        // path to one; later it deletes nothing.
        if (target.IsUndefined() && m.version < 7) {
            a.Push(Value::Bool(DeleteVariable(a, name)));
            break;
        }
        Object* o = target.IsObject() ? target.AsObject() : ResolveTarget(a, m.ToString(target));
        a.Push(Value::Bool(m.Delete(o, name)));
        break;
    }
    case Op::Delete2: a.Push(Value::Bool(DeleteVariable(a, m.ToString(a.Pop())))); break;
    case Op::SetTarget: {
        std::string target = in.Str();
        SetTargetPath(a, Value(target));
        break;
    }
    case Op::SetTarget2: SetTargetPath(a, a.Pop()); break;
    case Op::TargetPath: {
        Value v = a.Pop();
        DisplayHandle* clip = m.ClipOf(v);
        a.Push(clip ? Value(clip->DotPath()) : Value());
        break;
    }
    default: break;
    }
}

}  // namespace flash::avm1
