// Stage: the size of the stage, how the movie is fitted to the window (scaleMode,
// align), showMenu, and the listeners told when the stage's size changes.
#include <cctype>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

namespace {

constexpr uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;

Value Width(NativeCall& c) { return Value(c.m.host.StageWidth()); }
Value Height(NativeCall& c) { return Value(c.m.host.StageHeight()); }

// A change of scale mode that changes the stage's size is a resize.
void ChangeStage(Machine& m, void (*change)(Machine&, const Value&), const Value& v) {
    double width = m.host.StageWidth(), height = m.host.StageHeight();
    change(m, v);
    if (width != m.host.StageWidth() || height != m.host.StageHeight())
        Broadcast(m, m.stageObject, "onResize");
}

Value GetScaleMode(NativeCall& c) { return Value(c.m.host.StageScaleMode()); }

// Names are matched without regard to case; anything else is "showAll". A call
// without arguments changes nothing.
Value SetScaleMode(NativeCall& c) {
    if (c.args.empty()) return {};
    ChangeStage(
        c.m,
        [](Machine& m, const Value& v) {
            std::string text = m.ToString(v);
            for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            std::string mode = "showAll";
            for (const char* name : {"noBorder", "exactFit", "noScale"}) {
                std::string lower = name;
                for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                if (text == lower) mode = name;
            }
            m.host.SetStageScaleMode(mode);
        },
        c.Arg(0));
    return {};
}

// The edges in the order L, T, R, B whatever order they were given in.
Value GetAlign(NativeCall& c) {
    int align = c.m.host.StageAlignment();
    std::string text;
    if (align & kAlignLeft) text += 'L';
    if (align & kAlignTop) text += 'T';
    if (align & kAlignRight) text += 'R';
    if (align & kAlignBottom) text += 'B';
    return Value(std::move(text));
}

// Every letter L, T, R or B in the text (either case) sets its edge; others are ignored.
Value SetAlign(NativeCall& c) {
    int align = 0;
    for (char ch : c.m.ToString(c.Arg(0))) {
        switch (std::toupper(static_cast<unsigned char>(ch))) {
        case 'L': align |= kAlignLeft; break;
        case 'T': align |= kAlignTop; break;
        case 'R': align |= kAlignRight; break;
        case 'B': align |= kAlignBottom; break;
        default: break;
        }
    }
    c.m.host.SetStageAlignment(align);
    return {};
}

Value GetShowMenu(NativeCall& c) { return Value::Bool(c.m.showMenu); }
Value SetShowMenu(NativeCall& c) {
    c.m.showMenu = c.m.ToBoolean(c.Arg(0));
    return {};
}

Value GetDisplayState(NativeCall&) { return Value(std::string("normal")); }
Value SetDisplayState(NativeCall&) { return {}; }  // the projector does not go full screen from scripts

}  // namespace

void InstallStage(Machine& m) {
    Object* stage = NewBroadcaster(m, kFixed);
    struct Accessor {
        const char* name;
        NativeFunction get;
        NativeFunction set;  // null: read-only
    };
    static const Accessor kAccessors[] = {
        {"scaleMode", GetScaleMode, SetScaleMode},
        {"align", GetAlign, SetAlign},
        {"width", Width, nullptr},
        {"height", Height, nullptr},
        {"showMenu", GetShowMenu, SetShowMenu},
        {"displayState", GetDisplayState, SetDisplayState},
    };
    for (const Accessor& a : kAccessors) {
        Object* getter = m.NewNative(a.get);
        Object* setter = a.set ? m.NewNative(a.set) : nullptr;
        Property& p = stage->Define(a.name, Value(), kDontEnum | kDontDelete, m.caseSensitive);
        p.getter = getter;
        p.setter = setter;
    }
    stage->Define("constructor", m.Get(m.global, "Object"), kFixed, m.caseSensitive);
    m.stageObject = stage;
    m.DefineBuiltin(m.global, "Stage", Value(stage));
}

}  // namespace flash::avm1
