// Jump, If, DefineFunction, DefineFunction2, Return, Throw, Try, With, WaitForFrame,
// WaitForFrame2, Call.
#include <algorithm>
#include <cmath>
#include <optional>

#include "flash/avm1/activation.h"

namespace flash::avm1 {

namespace {

void Branch(Activation& a, int16_t offset) {
    long target = static_cast<long>(a.pc) + offset;
    a.pc = target < 0 ? a.code.size() : static_cast<size_t>(target);
}

// The function body follows the action; it becomes the function's own copy.
void DefineFunction(Activation& a, PayloadReader& in, bool v2) {
    Machine& m = a.m;
    auto code = std::make_shared<FunctionCode>();
    code->name = in.Str();
    uint16_t paramCount = in.U16();
    code->isFunction2 = v2;
    if (v2) {
        code->registerCount = in.U8();
        code->flags = in.U16();
        for (uint16_t i = 0; i < paramCount && in.ok(); ++i) {
            code->paramRegisters.push_back(in.U8());
            code->params.push_back(in.Str());
        }
    } else {
        for (uint16_t i = 0; i < paramCount && in.ok(); ++i) code->params.push_back(in.Str());
    }
    uint16_t size = in.U16();
    if (!in.ok()) return;
    size_t bodyEnd = std::min(a.pc + size, a.code.size());
    code->code.assign(a.code.begin() + a.pc, a.code.begin() + bodyEnd);
    code->constants = a.constants;
    a.pc = bodyEnd;

    // Before version 6 a function sees only its timeline besides its own locals: not the
    // locals of a function around it, nor with() objects.
    std::vector<Object*> scope = a.scope;
    if (m.version < 6) {
        scope.resize(std::min<size_t>(scope.size(), 1));
    } else {
        scope.insert(scope.end(), a.withStack.begin(), a.withStack.end());
    }
    // The function belongs to the clip whose actions define it, also inside a
    // tellTarget: its timeline scope is that clip's, not the target's.
    if (Object* own = m.ClipObject(a.OriginalTarget()); own && !scope.empty()) scope[0] = own;
    Object* fn = m.NewScriptFunction(std::move(code), std::move(scope));
    const std::string& name = fn->code->name;
    if (name.empty()) {
        a.Push(Value(fn));
    } else if (a.locals) {
        a.locals->Define(name, Value(fn), 0, m.caseSensitive);
    } else {
        m.Set(a.scope.empty() ? a.TargetObject() : a.scope[0], name, Value(fn));
    }
}

struct BlockDepth {
    explicit BlockDepth(Activation& a) : a(a) {
        if (++a.blockNesting > kMaxBlockNesting) {
            --a.blockNesting;
            throw ScriptAbort{};
        }
    }
    ~BlockDepth() { --a.blockNesting; }
    Activation& a;
};

// Runs [begin, end) and tells where the code continues: the end of the whole
// statement when the block ran to its end, else where a jump left it.
size_t RunBlock(Activation& a, size_t begin, size_t end, size_t after) {
    Run(a, begin, end);
    return a.pc == end ? after : a.pc;
}

void Try(Activation& a, PayloadReader& in) {
    uint8_t flags = in.U8();
    uint16_t trySize = in.U16();
    uint16_t catchSize = in.U16();
    uint16_t finallySize = in.U16();
    std::string catchName;
    uint8_t catchRegister = 0;
    bool inRegister = flags & kTryCatchInRegister;
    if (inRegister) {
        catchRegister = in.U8();
    } else {
        catchName = in.Str();
    }
    if (!in.ok()) return;
    BlockDepth depth(a);
    size_t tryStart = a.pc;
    size_t catchStart = tryStart + trySize;
    size_t after = catchStart + catchSize + finallySize;
    bool hasCatch = flags & kTryHasCatch;
    bool hasFinally = flags & kTryHasFinally;
    // Without the catch flag the finally block is taken to start right after the try
    // block, whatever catch size the record gives.
    size_t finallyStart = hasCatch ? catchStart + catchSize : catchStart;
    size_t finallyEnd = std::min(finallyStart + finallySize, after);
    size_t stackDepth = a.stack.size();

    std::optional<ScriptThrow> pending;
    size_t resume = after;
    try {
        resume = RunBlock(a, tryStart, catchStart, after);
    } catch (const ScriptThrow& thrown) {
        a.stack.resize(std::min(a.stack.size(), stackDepth));
        if (hasCatch) {
            if (inRegister) {
                if (catchRegister < a.registers.size()) a.registers[catchRegister] = thrown.value;
            } else if (a.locals) {
                a.locals->Define(catchName, thrown.value, 0, a.m.caseSensitive);
            } else {
                SetVariable(a, catchName, thrown.value);
            }
            try {
                resume = RunBlock(a, catchStart, finallyStart, after);
            } catch (const ScriptThrow& again) {
                pending = again;
            }
        } else {
            pending = thrown;
        }
    }
    // A jump out of the try or catch block leaves the statement there and then: the
    // finally block runs only when control reaches it, a value is thrown or a return
    // is under way.
    bool jumpedOut = !pending && !a.returned && resume != after;
    if (hasFinally && !jumpedOut) {
        bool returned = a.returned;
        Value returnValue = a.returnValue;
        a.returned = false;
        size_t afterFinally = RunBlock(a, finallyStart, finallyEnd, resume);
        if (a.returned) return;  // a return in finally replaces everything before it
        a.returned = returned;
        a.returnValue = returnValue;
        if (afterFinally != resume) resume = afterFinally;
    }
    if (pending) throw *pending;
    a.pc = resume;
}

// with() blocks nest at most this deep; a deeper one is skipped with its body.
constexpr size_t kMaxWithNesting = 13;

void With(Activation& a, PayloadReader& in) {
    uint16_t size = in.U16();
    Value v = a.Pop();
    if (!in.ok()) return;
    size_t start = a.pc;
    size_t end = start + size;
    Object* o = v.IsObject() ? v.AsObject() : a.m.ToObject(v);
    // with(undefined) and with(null) skip their body too.
    if (!o || a.withStack.size() >= kMaxWithNesting) {
        a.pc = std::min(end, a.code.size());
        return;
    }
    BlockDepth depth(a);
    a.withStack.push_back(o);
    struct Pop {
        Activation& a;
        ~Pop() { a.withStack.pop_back(); }
    } pop{a};
    a.pc = RunBlock(a, start, end, end);
}

// Skips the next count actions (WaitForFrame when the frame is not loaded yet).
void SkipActions(Activation& a, int count) {
    for (int i = 0; i < count && a.pc < a.code.size(); ++i) {
        uint8_t op = a.code[a.pc];
        if (op >= 0x80 && a.pc + 3 <= a.code.size()) {
            a.pc += 3 + (a.code[a.pc + 1] | (a.code[a.pc + 2] << 8));
        } else {
            a.pc += 1;
        }
    }
}

}  // namespace

void ControlAction(Activation& a, Op op, PayloadReader& in) {
    Machine& m = a.m;
    switch (op) {
    case Op::Jump: {
        int16_t offset = static_cast<int16_t>(in.U16());
        if (in.ok()) Branch(a, offset);
        break;
    }
    case Op::If: {
        int16_t offset = static_cast<int16_t>(in.U16());
        if (m.ToBoolean(a.Pop()) && in.ok()) Branch(a, offset);
        break;
    }
    case Op::DefineFunction: DefineFunction(a, in, false); break;
    case Op::DefineFunction2: DefineFunction(a, in, true); break;
    case Op::Return:
        a.returnValue = a.Pop();
        a.returned = true;
        break;
    case Op::Throw: throw ScriptThrow{a.Pop()};
    case Op::Try: Try(a, in); break;
    case Op::With: With(a, in); break;
    case Op::WaitForFrame: {
        uint16_t frame = in.U16();
        uint8_t skip = in.U8();
        DisplayHandle* target = a.Target();
        if (target && target->FramesLoaded() < frame + 1) SkipActions(a, skip);
        break;
    }
    case Op::WaitForFrame2: {
        uint8_t skip = in.U8();
        double frame = m.ToNumber(a.Pop());
        DisplayHandle* target = a.Target();
        if (target && target->FramesLoaded() < frame) SkipActions(a, skip);
        break;
    }
    case Op::Call: {
        // The frame is converted first: a valueOf may remove the target.
        Value frame = a.Pop();
        bool label = frame.IsString() && std::isnan(m.ToNumber(frame));
        int number = label ? 0 : ToIntClamped(m.ToNumber(frame));
        DisplayHandle* target = a.Target();
        if (!target) break;
        if (label) {
            target->CallFrameLabel(frame.AsString());
        } else {
            target->CallFrame(number);
        }
        break;
    }
    default: break;
    }
}

}  // namespace flash::avm1
