// TextField: the script side of text fields (DefineEditText and createTextField). Its
// properties are accessors on the prototype that reach the field through
// TextFieldHandle; a field bound to a variable keeps the variable and its text equal.
#include <algorithm>
#include <cmath>

#include "flash/avm1/activation.h"
#include "flash/avm1/builtin_textformat.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/text_field_handle.h"
#include "util/text_case.h"

namespace flash::avm1 {
namespace {

TextFieldHandle* Field(NativeCall& c) {
    DisplayHandle* clip = c.m.ClipOf(c.self);
    return clip ? clip->AsTextField() : nullptr;
}

// Runs `work` with the field's parent as this, target and scope, the way the field's
// variable path is resolved.
template <typename Work>
void InParentScope(Machine& m, DisplayHandle& field, Work work) {
    DisplayHandle* parent = field.Parent();
    if (!parent) return;
    Activation a(m, {});
    Object* o = m.ObjectForClip(*parent);
    a.scope.push_back(o);
    a.self = o;
    a.target = a.originalTarget = parent->Ref();
    work(a);
}

// The bound variable's value, when the field is bound and the variable is set.
std::optional<std::string> BoundValue(Machine& m, DisplayHandle& clip, TextFieldHandle& field) {
    std::string variable = field.Settings().variable;
    if (variable.empty()) return std::nullopt;
    std::optional<std::string> out;
    ClipRef ref = clip.Ref();
    InParentScope(m, clip, [&](Activation& a) {
        Value v = GetVariable(a, variable);
        if (!v.IsUndefined()) out = m.ToString(v);
    });
    if (!ref.Get()) return std::nullopt;
    return out;
}

// Whether the bound variable lives on a movie clip (its changes show at once); one
// on a plain object ("o.v") is read only when the field is bound to it.
bool BoundToClip(Machine& m, DisplayHandle& clip, TextFieldHandle& field) {
    std::string variable = field.Settings().variable;
    size_t split = variable.find_last_of(".:");
    if (split == std::string::npos) return true;
    bool onClip = false;
    InParentScope(m, clip, [&](Activation& a) {
        onClip = m.ClipOf(GetVariable(a, variable.substr(0, split))) != nullptr;
    });
    return onClip;
}

// Before the text is read, a changed variable replaces it.
void PullVariable(NativeCall& c) {
    DisplayHandle* clip = c.m.ClipOf(c.self);
    TextFieldHandle* field = clip ? clip->AsTextField() : nullptr;
    if (!field || field->Settings().variable.empty()) return;
    ClipRef ref = clip->Ref();
    if (!BoundToClip(c.m, *clip, *field) || !ref.Get()) return;
    auto value = BoundValue(c.m, *clip, *field);
    if (!value || !ref.Get() || *value == field->HtmlText()) return;
    field->SetHtmlText(*value);
}

// After the text changed, the bound variable takes it.
void PushVariable(NativeCall& c) {
    DisplayHandle* clip = c.m.ClipOf(c.self);
    TextFieldHandle* field = clip ? clip->AsTextField() : nullptr;
    if (!field || field->Settings().variable.empty()) return;
    std::string variable = field->Settings().variable;
    std::string text = field->HtmlText();
    InParentScope(c.m, *clip, [&](Activation& a) { SetVariable(a, variable, Value(text)); });
}

// --- text ---------------------------------------------------------------------------

// The text a value gives a field: an object's toString result when that is a string
// (valueOf is not asked), "[type Object]" otherwise.
std::string TextOfValue(Machine& m, const Value& v) {
    Object* o = v.AsObject();
    if (!o || o->kind == ObjectKind::Clip) return m.ToString(v);
    Value fn = m.Get(o, "toString");
    if (m.IsCallable(fn)) {
        Value r = m.Call(fn, o, {});
        if (r.IsString()) return r.AsString();
    }
    return o->IsFunction() ? "[type Function]" : "[type Object]";
}

Value GetText(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    return f ? Value(f->Text()) : Value();
}
Value SetText(NativeCall& c) {
    std::string text = TextOfValue(c.m, c.Arg(0));
    if (TextFieldHandle* f = Field(c)) f->SetText(text);
    PushVariable(c);
    return {};
}
Value GetHtmlText(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    return f ? Value(f->HtmlText()) : Value();
}
Value SetHtmlText(NativeCall& c) {
    std::string html = TextOfValue(c.m, c.Arg(0));
    if (TextFieldHandle* f = Field(c)) f->SetHtmlText(html);
    PushVariable(c);
    return {};
}
Value GetLength(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    return f ? Value(f->Length()) : Value();
}

// --- settings -----------------------------------------------------------------------

// A setting read and written as a boolean, a colour or a number.
template <bool TextFieldSettings::*member>
Value GetFlag(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value::Bool(f->Settings().*member) : Value();
}
// The setters of flags, maxChars, restrict, type and variable ask an object written to
// them for its valueOf first, then convert the object itself: a flag written with an
// object is on, whatever its valueOf gives.
void AskValueOf(NativeCall& c) {
    if (c.Arg(0).AsObject()) c.m.ToPrimitive(c.Arg(0));
}
bool FlagOf(NativeCall& c) {
    AskValueOf(c);
    return c.m.ToBoolean(c.Arg(0));
}

template <bool TextFieldSettings::*member>
Value SetFlag(NativeCall& c) {
    bool v = FlagOf(c);
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.*member = v;
        f->SetSettings(s);
    }
    return {};
}
template <uint32_t TextFieldSettings::*member>
Value GetColour(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(double(f->Settings().*member)) : Value();
}
template <uint32_t TextFieldSettings::*member>
Value SetColour(NativeCall& c) {
    uint32_t v = ToUint32(c.m.ToNumber(c.Arg(0))) & 0xFFFFFF;
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.*member = v;
        f->SetSettings(s);
    }
    return {};
}

// html: turning it on reads the text as HTML from then on.
Value SetHtml(NativeCall& c) {
    bool v = FlagOf(c);
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.html = v;
        f->SetSettings(s);
    }
    return {};
}

Value GetType(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    return Value(f->Settings().input ? "input" : "dynamic");
}
Value SetType(NativeCall& c) {
    AskValueOf(c);
    std::string type = LowerAscii(c.m.ToString(c.Arg(0)));
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    TextFieldSettings s = f->Settings();
    if (type == "input")
        s.input = true;
    else if (type == "dynamic")
        s.input = false;
    else
        return {};
    f->SetSettings(s);
    return {};
}

Value GetVariableName(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    if (f->Settings().variable.empty()) return Value::Null();
    return Value(f->Settings().variable);
}
Value SetVariableName(NativeCall& c) {
    AskValueOf(c);
    Value v = c.Arg(0);
    std::string name = v.IsNullish() ? std::string() : c.m.ToString(v);
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    TextFieldSettings s = f->Settings();
    s.variable = name;
    f->SetSettings(s);
    // A set variable shows at once; an unset one takes the field's text.
    DisplayHandle* clip = c.m.ClipOf(c.self);
    if (!clip || name.empty()) return {};
    auto value = BoundValue(c.m, *clip, *f);
    if (!Field(c)) return {};
    if (value)
        Field(c)->SetHtmlText(*value);
    else
        PushVariable(c);
    return {};
}

Value GetMaxChars(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    return f->Settings().maxChars != 0 ? Value(f->Settings().maxChars) : Value::Null();
}
// maxChars keeps any whole number written; 0 and negative numbers set no limit.
Value SetMaxChars(NativeCall& c) {
    AskValueOf(c);
    int n = ToInt32(c.m.ToNumber(c.Arg(0)));
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.maxChars = n;
        f->SetSettings(s);
    }
    return {};
}

Value GetRestrict(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    return f->Settings().restrict ? Value(*f->Settings().restrict) : Value::Null();
}
Value SetRestrict(NativeCall& c) {
    AskValueOf(c);
    Value v = c.Arg(0);
    std::optional<std::string> r;
    if (!v.IsNullish()) r = c.m.ToString(v);
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        // An empty restriction is none at all.
        s.restrict = r && r->empty() ? std::nullopt : r;
        f->SetSettings(s);
    }
    return {};
}

Value GetAutoSize(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    switch (f->Settings().autoSize) {
    case AutoSize::None: return Value("none");
    case AutoSize::Left: return Value("left");
    case AutoSize::Center: return Value("center");
    case AutoSize::Right: return Value("right");
    }
    return {};
}
// autoSize takes "left", "center", "right" or "none", and true ("left") or false.
Value SetAutoSize(NativeCall& c) {
    Value v = c.Arg(0);
    AutoSize mode = AutoSize::None;
    if (v.IsBool()) {
        mode = v.AsBool() ? AutoSize::Left : AutoSize::None;
    } else {
        std::string name = LowerAscii(c.m.ToString(v));
        if (name == "left")
            mode = AutoSize::Left;
        else if (name == "center")
            mode = AutoSize::Center;
        else if (name == "right")
            mode = AutoSize::Right;
    }
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.autoSize = mode;
        f->SetSettings(s);
    }
    return {};
}

// textColor: the colour of all the text and of new text.
Value GetTextColor(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    return Value(double(f->NewTextFormat().color.value_or(0)));
}
Value SetTextColor(NativeCall& c) {
    uint32_t colour = ToUint32(c.m.ToNumber(c.Arg(0))) & 0xFFFFFF;
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    TextFormat format;
    format.color = colour;
    f->SetTextFormat(0, f->Length(), format);
    f->SetNewTextFormat(format);
    return {};
}

// antiAliasType and gridFitType take only their own names; anything else is ignored.
template <std::string TextFieldSettings::*member>
Value GetName(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->Settings().*member) : Value();
}
template <std::string TextFieldSettings::*member>
Value SetName(NativeCall& c) {
    std::string name = c.m.ToString(c.Arg(0));
    static const char* const kAntiAlias[] = {"normal", "advanced"};
    static const char* const kGridFit[] = {"none", "pixel", "subpixel"};
    bool known = false;
    if (member == &TextFieldSettings::antiAliasType)
        known = std::find(std::begin(kAntiAlias), std::end(kAntiAlias), name) != std::end(kAntiAlias);
    else
        known = std::find(std::begin(kGridFit), std::end(kGridFit), name) != std::end(kGridFit);
    TextFieldHandle* f = Field(c);
    if (!f || !known) return {};
    TextFieldSettings s = f->Settings();
    s.*member = name;
    f->SetSettings(s);
    return {};
}

// thickness and sharpness keep any number, NaN and infinities included.
template <double TextFieldSettings::*member>
Value GetNumber(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->Settings().*member) : Value();
}
template <double TextFieldSettings::*member>
Value SetNumber(NativeCall& c) {
    double v = c.m.ToNumber(c.Arg(0));
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.*member = v;
        f->SetSettings(s);
    }
    return {};
}

Value GetTabIndex(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f && f->Settings().tabIndex ? Value(*f->Settings().tabIndex) : Value();
}
// undefined takes the field out of the indexed Tab order.
Value SetTabIndex(NativeCall& c) {
    Value v = c.Arg(0);
    std::optional<double> index;
    if (!v.IsUndefined()) index = c.m.ToNumber(v);
    if (TextFieldHandle* f = Field(c)) {
        TextFieldSettings s = f->Settings();
        s.tabIndex = index;
        f->SetSettings(s);
    }
    return {};
}

// --- layout -------------------------------------------------------------------------

Value GetTextWidth(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    return f ? Value(std::round(f->TextWidth())) : Value();
}
Value GetTextHeight(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    return f ? Value(std::round(f->TextHeight())) : Value();
}
// Tells the field's listeners (the field itself among them) that something happened.
void Broadcast(NativeCall& c, const char* message) {
    if (!c.m.broadcastMessage || !c.self) return;
    c.m.Call(Value(c.m.broadcastMessage), c.self, {Value(message), Value(c.self)});
}

Value GetScroll(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->Scroll()) : Value();
}
Value SetScroll(NativeCall& c) {
    double n = c.m.ToNumber(c.Arg(0));
    TextFieldHandle* f = Field(c);
    if (!f || std::isnan(n)) return {};
    int before = f->Scroll();
    f->SetScroll(ToIntClamped(n));
    if (f->Scroll() != before) Broadcast(c, "onScroller");
    return {};
}
Value GetMaxScroll(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->MaxScroll()) : Value();
}
Value GetBottomScroll(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->BottomScroll()) : Value();
}
Value GetHScroll(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->HScroll()) : Value();
}
Value SetHScroll(NativeCall& c) {
    double n = c.m.ToNumber(c.Arg(0));
    TextFieldHandle* f = Field(c);
    if (!f || std::isnan(n)) return {};
    double before = f->HScroll();
    f->SetHScroll(std::trunc(n));
    if (f->HScroll() != before) Broadcast(c, "onScroller");
    return {};
}
Value GetMaxHScroll(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(f->MaxHScroll()) : Value();
}

// --- methods ------------------------------------------------------------------------

// A position argument: undefined stands for `fallback`.
int Position(NativeCall& c, size_t i, int fallback) {
    if (i >= c.args.size() || c.args[i].IsUndefined()) return fallback;
    double n = c.m.ToNumber(c.args[i]);
    return std::isnan(n) ? 0 : ToIntClamped(n);
}

// getTextFormat(), getTextFormat(index), getTextFormat(begin, end).
Value GetTextFormat(NativeCall& c) {
    PullVariable(c);
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    int length = f->Length();
    int begin = 0, end = length;
    if (c.args.size() == 1) {
        begin = Position(c, 0, 0);
        end = begin + 1;
    } else if (c.args.size() >= 2) {
        begin = Position(c, 0, 0);
        end = Position(c, 1, length);
    }
    if (!(f = Field(c))) return {};
    return Value(NewTextFormatObject(c.m, f->GetTextFormat(begin, end)));
}

// setTextFormat(format), setTextFormat(index, format), setTextFormat(begin, end, format).
Value SetTextFormat(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    if (!f || c.args.empty()) return {};
    int length = f->Length();
    int begin = 0, end = length;
    Value format = c.args.back();
    if (c.args.size() == 2) {
        begin = Position(c, 0, 0);
        end = begin + 1;
    } else if (c.args.size() >= 3) {
        begin = Position(c, 0, 0);
        end = Position(c, 1, length);
        format = c.args[2];
    }
    Object* o = format.AsObject();
    if (!o || o->kind != ObjectKind::TextFormat) return {};
    TextFormat settings = TextFormatOfObject(c.m, format);
    if ((f = Field(c))) f->SetTextFormat(begin, end, settings);
    return {};
}

Value GetNewTextFormat(NativeCall& c) {
    TextFieldHandle* f = Field(c);
    return f ? Value(NewTextFormatObject(c.m, f->NewTextFormat())) : Value();
}

Value SetNewTextFormat(NativeCall& c) {
    Object* o = c.Arg(0).AsObject();
    if (!o || o->kind != ObjectKind::TextFormat) return {};
    TextFormat settings = TextFormatOfObject(c.m, c.Arg(0));
    if (TextFieldHandle* f = Field(c)) f->SetNewTextFormat(settings);
    return {};
}

// replaceText(begin, end, text)
Value ReplaceText(NativeCall& c) {
    if (c.args.size() < 3) return {};
    double begin = c.m.ToNumber(c.args[0]), end = c.m.ToNumber(c.args[1]);
    std::string text = c.m.ToString(c.args[2]);
    TextFieldHandle* f = Field(c);
    if (!f || std::isnan(begin) || std::isnan(end) || begin < 0 || end < begin) return {};
    f->ReplaceText(ToIntClamped(begin), ToIntClamped(end), text);
    PushVariable(c);
    return {};
}

// replaceSel(text): without a selection, the text goes at the end.
Value ReplaceSel(NativeCall& c) {
    if (c.args.empty()) return {};
    std::string text = c.m.ToString(c.args[0]);
    TextFieldHandle* f = Field(c);
    if (!f) return {};
    f->ReplaceText(f->Length(), f->Length(), text);
    PushVariable(c);
    return {};
}

Value RemoveTextField(NativeCall& c) {
    if (DisplayHandle* clip = c.m.ClipOf(c.self); clip && clip->AsTextField()) clip->RemoveMovieClip();
    return {};
}

Value GetDepth(NativeCall& c) {
    DisplayHandle* clip = c.m.ClipOf(c.self);
    return clip ? Value(clip->GetDepth()) : Value();
}

// TextField.getFontList(): the device fonts a movie may name.
Value GetFontList(NativeCall& c) {
    std::vector<Value> names;
    for (const char* n : {"_sans", "_serif", "_typewriter", "Times New Roman", "Arial", "Courier New"})
        names.push_back(Value(n));
    return Value(c.m.NewArray(std::move(names)));
}

struct Accessor {
    const char* name;
    NativeFunction get;
    NativeFunction set;
};

// Defined in this order; for..in visits them the other way round.
const Accessor kAccessors[] = {
    {"gridFitType", GetName<&TextFieldSettings::gridFitType>, SetName<&TextFieldSettings::gridFitType>},
    {"antiAliasType", GetName<&TextFieldSettings::antiAliasType>, SetName<&TextFieldSettings::antiAliasType>},
    {"thickness", GetNumber<&TextFieldSettings::thickness>, SetNumber<&TextFieldSettings::thickness>},
    {"sharpness", GetNumber<&TextFieldSettings::sharpness>, SetNumber<&TextFieldSettings::sharpness>},
    {"filters", nullptr, nullptr},  // the display object's, shared with MovieClip
    {"scroll", GetScroll, SetScroll},
    {"maxscroll", GetMaxScroll, nullptr},
    {"borderColor", GetColour<&TextFieldSettings::borderColor>, SetColour<&TextFieldSettings::borderColor>},
    {"backgroundColor", GetColour<&TextFieldSettings::backgroundColor>,
     SetColour<&TextFieldSettings::backgroundColor>},
    {"textColor", GetTextColor, SetTextColor},
    {"tabIndex", GetTabIndex, SetTabIndex},
    {"autoSize", GetAutoSize, SetAutoSize},
    {"text", GetText, SetText},
    {"type", GetType, SetType},
    {"htmlText", GetHtmlText, SetHtmlText},
    {"variable", GetVariableName, SetVariableName},
    {"hscroll", GetHScroll, SetHScroll},
    {"maxhscroll", GetMaxHScroll, nullptr},
    {"maxChars", GetMaxChars, SetMaxChars},
    {"embedFonts", GetFlag<&TextFieldSettings::embedFonts>, SetFlag<&TextFieldSettings::embedFonts>},
    {"html", GetFlag<&TextFieldSettings::html>, SetHtml},
    {"border", GetFlag<&TextFieldSettings::border>, SetFlag<&TextFieldSettings::border>},
    {"background", GetFlag<&TextFieldSettings::background>, SetFlag<&TextFieldSettings::background>},
    {"wordWrap", GetFlag<&TextFieldSettings::wordWrap>, SetFlag<&TextFieldSettings::wordWrap>},
    {"password", GetFlag<&TextFieldSettings::password>, SetFlag<&TextFieldSettings::password>},
    {"multiline", GetFlag<&TextFieldSettings::multiline>, SetFlag<&TextFieldSettings::multiline>},
    {"selectable", GetFlag<&TextFieldSettings::selectable>, SetFlag<&TextFieldSettings::selectable>},
    {"length", GetLength, nullptr},
    {"bottomScroll", GetBottomScroll, nullptr},
    {"textWidth", GetTextWidth, nullptr},
    {"textHeight", GetTextHeight, nullptr},
    {"restrict", GetRestrict, SetRestrict},
    {"condenseWhite", GetFlag<&TextFieldSettings::condenseWhite>, SetFlag<&TextFieldSettings::condenseWhite>},
    {"mouseWheelEnabled", GetFlag<&TextFieldSettings::mouseWheelEnabled>,
     SetFlag<&TextFieldSettings::mouseWheelEnabled>},
    {"styleSheet", nullptr, nullptr},  // no style sheets: always undefined
};

// The current TextField.prototype.
Object* CurrentPrototype(Machine& m) {
    return m.textFieldConstructor ? m.Get(m.textFieldConstructor, "prototype").AsObject() : nullptr;
}

// new TextField(): no field, but the prototype gains its properties.
Value Construct(NativeCall& c) {
    InstallTextFieldProperties(c.m, CurrentPrototype(c.m));
    return {};
}

// MovieClip.createTextField(name, depth, x, y, width, height): the new field (from
// version 8; undefined before).
Value CreateTextField(NativeCall& c) {
    if (c.args.size() < 6) return {};
    std::string name = c.m.ToString(c.args[0]);
    int depth = ToInt32(c.m.ToNumber(c.args[1]));
    double box[4];
    for (int i = 0; i < 4; ++i) {
        double n = c.m.ToNumber(c.args[2 + i]);
        box[i] = std::isfinite(n) ? std::trunc(n) : 0;
    }
    DisplayHandle* clip = c.m.ClipOf(c.self);
    if (!clip || !clip->CreateTextField(name, depth, box[0], box[1], box[2], box[3])) return {};
    InstallTextFieldProperties(c.m, CurrentPrototype(c.m));
    if (c.m.version < 8) return {};
    DisplayHandle* child = clip->ChildByName(name, c.m.caseSensitive);
    return child ? Value(c.m.ObjectForClip(*child)) : Value();
}

}  // namespace

void InstallTextField(Machine& m) {
    Object* proto = m.NewObject();
    m.textFieldProto = proto;
    Object* ctor = m.NewNative(Construct, proto);
    m.DefineMethod(proto, "getTextFormat", GetTextFormat);
    m.DefineMethod(proto, "setTextFormat", SetTextFormat);
    m.DefineMethod(proto, "getNewTextFormat", GetNewTextFormat);
    m.DefineMethod(proto, "setNewTextFormat", SetNewTextFormat);
    // replaceText came with version 7.
    proto->Define("replaceText", Value(m.NewNative(ReplaceText)), kDontEnum | kDontDelete | kVersion7Up,
                  m.caseSensitive);
    m.DefineMethod(proto, "replaceSel", ReplaceSel);
    m.DefineMethod(proto, "removeTextField", RemoveTextField);
    m.DefineMethod(proto, "getDepth", GetDepth);
    if (m.asBroadcaster) {
        for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
            m.DefineBuiltin(proto, name, m.Get(m.asBroadcaster, name));
    }
    m.DefineMethod(ctor, "getFontList", GetFontList);
    InstallStyleSheet(m, ctor);
    m.textFieldConstructor = ctor;  // defined by SetVersion (version 6 on)
    m.DefineMethod(m.movieClipProto, "createTextField", CreateTextField);
    m.RegisterNative(104, 200, CreateTextField);
}

void InstallTextFieldProperties(Machine& m, Object* proto) {
    if (!proto) return;
    for (const Accessor& a : kAccessors) {
        if (proto->FindOwn(a.name, m.caseSensitive)) continue;
        if (!a.get) {
            // Shared with MovieClip when it has the property, else always undefined.
            Property* shared =
                m.movieClipProto ? m.movieClipProto->FindOwn(a.name, m.caseSensitive) : nullptr;
            Property& p = proto->Define(a.name, Value(), 0, m.caseSensitive);
            p.getter =
                shared && shared->getter ? shared->getter : m.NewNative([](NativeCall&) { return Value(); });
            p.setter =
                shared && shared->setter ? shared->setter : m.NewNative([](NativeCall&) { return Value(); });
            continue;
        }
        Property& p = proto->Define(a.name, Value(), 0, m.caseSensitive);
        p.getter = m.NewNative(a.get);
        // A read-only property still takes writes, which it ignores.
        p.setter = m.NewNative(a.set ? a.set : [](NativeCall&) { return Value(); });
    }
}

}  // namespace flash::avm1
