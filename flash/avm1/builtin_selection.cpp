// Selection: which object has the keyboard focus, and the selection in a focused text
// field. Moving the focus tells the object losing it (onKillFocus), the object
// gaining it (onSetFocus) and the Selection listeners (onSetFocus), in that order.
#include "flash/avm1/interpreter.h"
#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;

Value FocusValue(Machine& m, DisplayHandle* clip) {
    Object* o = m.ClipObject(clip);
    return o ? Value(o) : Value::Null();
}

void CallHandler(Machine& m, DisplayHandle* clip, const char* name, const Value& arg) {
    Object* self = m.ClipObject(clip);
    if (!self) return;
    Object* holder = nullptr;
    Value fn = m.Get(self, name, &holder);
    if (m.IsCallable(fn)) m.Call(fn, self, {arg}, holder);
}

Value GetFocus(NativeCall& c) {
    DisplayHandle* focus = c.m.host.Focus();
    return focus ? Value(focus->DotPath()) : Value::Null();
}

// setFocus(target): a clip or the path of one; undefined or null takes the focus away
// (no argument, or more than one, does nothing).
Value SetFocus(NativeCall& c) {
    if (c.args.size() != 1) return Value::Bool(false);
    const Value& target = c.Arg(0);
    DisplayHandle* clip = nullptr;
    if (target.IsObject()) {
        clip = c.m.ClipOf(target);
        if (!clip) return Value::Bool(false);
    } else if (target.IsString()) {
        clip = ResolveClipPath(c.m, c.m.host.Level(0), target.AsString());
        if (!clip) return Value::Bool(false);
    } else if (!target.IsNullish()) {
        return Value::Bool(false);
    }
    return Value::Bool(ChangeFocus(c.m, clip));
}

// No text field has the focus: every index is -1.
Value NoIndex(NativeCall&) { return Value(-1.0); }
Value SetSelection(NativeCall&) { return {}; }

}  // namespace

bool ChangeFocus(Machine& m, DisplayHandle* target, bool anyObject) {
    DisplayHandle* old = m.host.Focus();
    if (old == target) return true;
    // A text field always takes the focus; a clip when it acts as a button or asks for
    // it (focusEnabled); a level never does.
    if (target && !anyObject && !target->AsTextField() &&
        (!target->Parent() ||
         (!m.host.ActsAsButton(*target) && !m.ToBoolean(m.Get(m.ClipObject(target), "focusEnabled")))))
        return false;
    ClipRef oldRef = old ? old->Ref() : ClipRef();
    ClipRef targetRef = target ? target->Ref() : ClipRef();
    // The object losing the focus is told while it still has it.
    if (old) CallHandler(m, old, "onKillFocus", FocusValue(m, target));
    if (!m.host.SetFocus(targetRef.Get())) return false;
    Value oldValue = FocusValue(m, oldRef.Get());
    if (DisplayHandle* now = targetRef.Get()) CallHandler(m, now, "onSetFocus", oldValue);
    Broadcast(m, m.selectionObject, "onSetFocus", {oldValue, FocusValue(m, m.host.Focus())});
    return true;
}

void InstallSelection(Machine& m) {
    Object* selection = NewPlayerBroadcaster(m);
    struct Method {
        const char* name;
        NativeFunction fn;
    };
    static const Method kMethods[] = {{"getBeginIndex", NoIndex}, {"getCaretIndex", NoIndex},
                                      {"getEndIndex", NoIndex},   {"getFocus", GetFocus},
                                      {"setFocus", SetFocus},     {"setSelection", SetSelection}};
    for (const Method& method : kMethods)
        selection->Define(method.name, Value(m.NewNative(method.fn)), kFixed, m.caseSensitive);
    selection->Define("constructor", m.Get(m.global, "Object"), kFixed, m.caseSensitive);
    m.selectionObject = selection;
    m.DefineBuiltin(m.global, "Selection", Value(selection));
}

}  // namespace flash::avm1
