#include "flash/avm1/interpreter.h"

#include <algorithm>

#include "flash/avm1/activation.h"

namespace flash::avm1 {

namespace {

enum class Family : uint8_t {
    Unknown,
    Stack,
    Arithmetic,
    Comparison,
    String,
    Variable,
    Object,
    Control,
    Timeline
};

Family FamilyOf(Op op) {
    switch (op) {
    case Op::Push:
    case Op::Pop:
    case Op::PushDuplicate:
    case Op::StackSwap:
    case Op::StoreRegister:
    case Op::ConstantPool: return Family::Stack;
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Add2:
    case Op::Modulo:
    case Op::Increment:
    case Op::Decrement:
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor:
    case Op::BitLShift:
    case Op::BitRShift:
    case Op::BitURShift:
    case Op::ToInteger:
    case Op::ToNumber:
    case Op::ToString: return Family::Arithmetic;
    case Op::Equals:
    case Op::Less:
    case Op::And:
    case Op::Or:
    case Op::Not:
    case Op::StringEquals:
    case Op::StringLess:
    case Op::StringGreater:
    case Op::Equals2:
    case Op::Less2:
    case Op::StrictEquals:
    case Op::Greater: return Family::Comparison;
    case Op::StringLength:
    case Op::StringExtract:
    case Op::StringAdd:
    case Op::MBStringLength:
    case Op::MBStringExtract:
    case Op::CharToAscii:
    case Op::AsciiToChar:
    case Op::MBCharToAscii:
    case Op::MBAsciiToChar: return Family::String;
    case Op::GetVariable:
    case Op::SetVariable:
    case Op::DefineLocal:
    case Op::DefineLocal2:
    case Op::Delete:
    case Op::Delete2:
    case Op::SetTarget:
    case Op::SetTarget2:
    case Op::TargetPath: return Family::Variable;
    case Op::GetMember:
    case Op::SetMember:
    case Op::NewObject:
    case Op::NewMethod:
    case Op::InitArray:
    case Op::InitObject:
    case Op::TypeOf:
    case Op::InstanceOf:
    case Op::Enumerate:
    case Op::Enumerate2:
    case Op::Extends:
    case Op::CastOp:
    case Op::ImplementsOp:
    case Op::CallFunction:
    case Op::CallMethod: return Family::Object;
    case Op::Jump:
    case Op::If:
    case Op::DefineFunction:
    case Op::DefineFunction2:
    case Op::Return:
    case Op::Throw:
    case Op::Try:
    case Op::With:
    case Op::WaitForFrame:
    case Op::WaitForFrame2:
    case Op::Call: return Family::Control;
    case Op::NextFrame:
    case Op::PrevFrame:
    case Op::Play:
    case Op::Stop:
    case Op::ToggleQuality:
    case Op::StopSounds:
    case Op::GotoFrame:
    case Op::GotoFrame2:
    case Op::GotoLabel:
    case Op::GetProperty:
    case Op::SetProperty:
    case Op::CloneSprite:
    case Op::RemoveSprite:
    case Op::StartDrag:
    case Op::EndDrag:
    case Op::GetUrl:
    case Op::GetUrl2:
    case Op::Trace:
    case Op::GetTime:
    case Op::RandomNumber: return Family::Timeline;
    default: return Family::Unknown;
    }
}

Object* NewLocals(Machine& m) { return m.New(ObjectKind::Plain, nullptr); }

}  // namespace

void Run(Activation& a, size_t begin, size_t end) {
    end = std::min(end, a.code.size());
    a.pc = begin;
    while (a.pc >= begin && a.pc < end && !a.returned) {
        a.m.Tick();
        Op op = static_cast<Op>(a.code[a.pc]);
        if (op == Op::End) {
            a.pc = a.code.size();  // ends every enclosing block as well
            return;
        }
        size_t payloadSize = 0;
        size_t next = a.pc + 1;
        if (static_cast<uint8_t>(op) >= 0x80) {
            if (a.pc + 3 > a.code.size()) {
                a.pc = a.code.size();
                return;
            }
            payloadSize = a.code[a.pc + 1] | (a.code[a.pc + 2] << 8);
            next = a.pc + 3 + payloadSize;
            if (next > a.code.size()) {  // damaged: the payload runs past the code
                a.pc = a.code.size();
                return;
            }
        }
        PayloadReader in(payloadSize ? a.code.subspan(a.pc + 3, payloadSize) : std::span<const uint8_t>{});
        a.pc = next;
        switch (FamilyOf(op)) {
        case Family::Stack: StackAction(a, op, in); break;
        case Family::Arithmetic: ArithmeticAction(a, op); break;
        case Family::Comparison: ComparisonAction(a, op); break;
        case Family::String: StringAction(a, op); break;
        case Family::Variable: VariableAction(a, op, in); break;
        case Family::Object: ObjectAction(a, op); break;
        case Family::Control: ControlAction(a, op, in); break;
        case Family::Timeline: TimelineAction(a, op, in); break;
        case Family::Unknown: break;  // unknown actions are skipped by their length
        }
    }
}

void RunTopLevel(Machine& m, std::span<const uint8_t> code, DisplayHandle& clip) {
    if (m.runDepth >= kMaxCallDepth) return;  // call() of a frame that calls itself again
    ++m.runDepth;
    struct Restore {
        int& d;
        ~Restore() { --d; }
    } restore{m.runDepth};
    struct RestoreRunning {
        Machine& m;
        Object* previous;
        ~RestoreRunning() { m.runningFunction = previous; }
    } restoreRunning{m, m.runningFunction};
    m.runningFunction = nullptr;
    try {
        Activation a(m, code);
        Object* clipObject = m.ObjectForClip(clip);
        a.scope.push_back(clipObject);
        a.self = clipObject;
        a.target = a.originalTarget = clip.Ref();
        a.endsWithClip = a.OriginalTarget() != nullptr;
        Run(a, 0, code.size());
    } catch (const ScriptAbort&) {
        // Over a limit: the rest of this block is dropped and the movie goes on.
    } catch (const ScriptThrow&) {
        // An exception nobody caught ends the block.
    }
}

Value RunScriptFunction(Machine& m, Object* fn, Object* self, std::vector<Value>& args, Object* holder,
                        bool withSuper) {
    const FunctionCode& code = *fn->code;
    Activation a(m, code.code);
    a.constants = code.constants;
    a.scope = fn->scope;
    a.locals = NewLocals(m);
    a.scope.push_back(a.locals);
    DisplayHandle* base = nullptr;
    for (Object* s : fn->scope) {
        if ((base = m.ClipOf(s))) break;
    }
    // Before version 6 a method of a clip acts on that clip; a function whose defining
    // clip was removed runs on its this clip too, or on the root.
    if (DisplayHandle* selfClip = m.version < 6 ? m.ClipOf(self) : nullptr) base = selfClip;
    if (!base) base = m.ClipOf(self);
    if (!base) base = m.host.Level(0);
    a.target = a.originalTarget = base ? base->Ref() : ClipRef();
    a.endsWithClip = a.OriginalTarget() != nullptr;
    a.self = self;  // may be none: a function value called on its own has no this

    Object* arguments = m.NewArray(args);
    arguments->Define("callee", Value(fn), kDontEnum, m.caseSensitive);
    // The script function that called this one, through any built-ins between; null
    // from a frame's script.
    arguments->Define("caller", Value(m.runningFunction), kDontEnum, m.caseSensitive);
    struct RestoreRunning {
        Machine& m;
        Object* previous;
        ~RestoreRunning() { m.runningFunction = previous; }
    } restoreRunning{m, m.runningFunction};
    m.runningFunction = fn;
    Object* super = m.New(ObjectKind::Super, nullptr);
    super->superProto = holder ? holder->proto : (a.self && a.self->proto ? a.self->proto->proto : nullptr);
    super->proto = super->superProto;
    super->superThis = a.self;
    super->superHolder = holder ? holder : (a.self ? a.self->proto : nullptr);

    Value thisValue = a.self ? Value(a.self) : Value();
    // A function called by name has no super.
    Value superValue = withSuper ? Value(super) : Value();
    if (!code.isFunction2) {
        a.locals->Define("this", thisValue, 0, m.caseSensitive);
        a.locals->Define("arguments", Value(arguments), 0, m.caseSensitive);
        // super came with version 6.
        if (m.version >= 6) a.locals->Define("super", superValue, 0, m.caseSensitive);
        for (size_t i = 0; i < code.params.size(); ++i) {
            a.locals->Define(code.params[i], i < args.size() ? args[i] : Value(), 0, m.caseSensitive);
        }
    } else {
        a.registers.assign(std::max(code.registerCount, 1), Value());
        size_t reg = 1;
        auto preload = [&](Value v) {
            if (reg < a.registers.size()) a.registers[reg] = std::move(v);
            ++reg;
        };
        uint16_t f = code.flags;
        if (f & kPreloadThis) {
            preload(thisValue);
        } else if (!(f & kSuppressThis)) {
            a.locals->Define("this", thisValue, 0, m.caseSensitive);
        }
        if (f & kPreloadArguments) {
            preload(Value(arguments));
        } else if (!(f & kSuppressArguments)) {
            a.locals->Define("arguments", Value(arguments), 0, m.caseSensitive);
        }
        if (f & kPreloadSuper) {
            preload(superValue);
        } else if (!(f & kSuppressSuper)) {
            a.locals->Define("super", superValue, 0, m.caseSensitive);
        }
        if (f & kPreloadRoot) preload(Value(m.ClipObject(m.RootOf(base))));
        if (f & kPreloadParent) {
            Object* parent = base ? m.ClipObject(base->Parent()) : nullptr;
            preload(parent ? Value(parent) : Value());  // the root has no _parent: undefined
        }
        if (f & kPreloadGlobal) preload(Value(m.global));
        for (size_t i = 0; i < code.params.size(); ++i) {
            Value v = i < args.size() ? args[i] : Value();
            uint8_t r = i < code.paramRegisters.size() ? code.paramRegisters[i] : 0;
            if (r != 0 && r < a.registers.size()) {
                a.registers[r] = std::move(v);
            } else {
                a.locals->Define(code.params[i], std::move(v), 0, m.caseSensitive);
            }
        }
    }
    // Function bodies follow the version 5 rules even inside a version 4 movie.
    int version = m.version;
    if (version < 5) m.version = 5;
    struct RestoreVersion {
        Machine& m;
        int v;
        ~RestoreVersion() { m.version = v; }
    } restoreVersion{m, version};
    Run(a, 0, a.code.size());
    return a.returned ? a.returnValue : Value();
}

DisplayHandle* ResolveClipPath(Machine& m, DisplayHandle* base, const std::string& path) {
    if (!base) return nullptr;
    Activation a(m, {});
    a.target = a.originalTarget = base->Ref();
    Object* clipObject = m.ObjectForClip(*base);
    a.scope.push_back(clipObject);
    a.self = clipObject;
    return m.ClipOf(ResolveTarget(a, path));
}

}  // namespace flash::avm1
