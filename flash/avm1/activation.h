#pragma once
// The state of one running block of code (top-level actions or a function call) and
// the opcode families the interpreter loop hands each action to.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"
#include "flash/avm1/opcodes.h"

namespace flash::avm1 {

using ConstantList = std::vector<std::string>;

struct Activation {
    Activation(Machine& m, std::span<const uint8_t> code) : m(m), code(code) {}

    Machine& m;
    std::span<const uint8_t> code;
    size_t pc = 0;
    std::vector<Value> stack;
    std::vector<Value> registers = std::vector<Value>(4);
    std::vector<Object*> scope;      // innermost last; scope[0] is the timeline's clip object
    std::vector<Object*> withStack;  // with() objects, innermost last
    Object* locals = nullptr;        // a function's activation object
    Object* self = nullptr;          // this
    ClipRef target;                  // current target (tellTarget)
    bool targetLost = false;         // tellTarget named no clip: target is the root meanwhile
    ClipRef originalTarget;          // the clip the block belongs to
    bool endsWithClip = false;       // started on a listed clip: ends at a call once it left
    std::shared_ptr<const ConstantList> constants = std::make_shared<ConstantList>();
    bool returned = false;
    Value returnValue;
    int blockNesting = 0;

    void Push(Value v) {
        if (stack.size() >= kMaxStackSize) throw ScriptAbort{};
        stack.push_back(std::move(v));
    }
    Value Pop() {
        if (stack.empty()) return {};
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    // Pops a count (of arguments, elements...) and clamps it to what the stack holds.
    // The count is popped before the stack is measured: what it counts lies below it.
    size_t PopCount() {
        double n = m.ToNumber(Pop());
        return ToIntegerClamped<size_t>(n, 0, stack.size());
    }
    std::vector<Value> PopArgs(size_t count) {
        std::vector<Value> args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i) args.push_back(Pop());
        return args;
    }
    // The targets while their clips are on the display list; a script may remove them.
    DisplayHandle* Target() const { return target.Get(); }
    DisplayHandle* OriginalTarget() const { return originalTarget.Get(); }
    Object* TargetObject() { return m.ClipObject(Target()); }
    // The block's clip left the display list since the block began.
    bool ClipLeft() const { return endsWithClip && !originalTarget.Get(); }
    // Ends the block (and its enclosing blocks) as a return without a value does.
    void Halt() {
        returned = true;
        returnValue = Value();
        pc = code.size();
    }
    int Version() const { return m.version; }
};

// Reads an action's payload; running past its end leaves zeros and clears ok.
class PayloadReader {
public:
    explicit PayloadReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    uint8_t U8() {
        if (pos_ + 1 > bytes_.size()) return Fail();
        return bytes_[pos_++];
    }
    uint16_t U16() {
        if (pos_ + 2 > bytes_.size()) return Fail();
        uint16_t v = bytes_[pos_] | (bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (pos_ + 4 > bytes_.size()) return Fail();
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + i];
        pos_ += 4;
        return v;
    }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64() {  // high 32 bits first, each half little-endian
        uint64_t hi = U32(), lo = U32();
        uint64_t bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string Str() {
        size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != 0) ++pos_;
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return std::string(bytes_.begin() + start, bytes_.end());
        }
        std::string s(bytes_.begin() + start, bytes_.begin() + pos_);
        ++pos_;
        return s;
    }

private:
    uint8_t Fail() {
        ok_ = false;
        pos_ = bytes_.size();
        return 0;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Runs the actions in [begin, end) of the activation's code; stops when the program
// counter leaves that range, on ActionEnd, or on return.
void Run(Activation& a, size_t begin, size_t end);

// Opcode families (one file each).
void StackAction(Activation& a, Op op, PayloadReader& in);
void ArithmeticAction(Activation& a, Op op);
void ComparisonAction(Activation& a, Op op);
void StringAction(Activation& a, Op op);
void VariableAction(Activation& a, Op op, PayloadReader& in);
void ObjectAction(Activation& a, Op op);
void ControlAction(Activation& a, Op op, PayloadReader& in);
void TimelineAction(Activation& a, Op op, PayloadReader& in);

// Variables and paths (actions_variables.cpp).
// holder, when given, is set to the scope object the name was found in (null for the
// special names and for names found nowhere).
Value LookupVariable(Activation& a, const std::string& name, Object** holder = nullptr);
Value GetVariable(Activation& a, const std::string& path);
void SetVariable(Activation& a, const std::string& path, Value v);
// An object named by a target path, dot path or variable; null when there is none.
Object* ResolveTarget(Activation& a, const std::string& path);
DisplayHandle* ResolveClip(Activation& a, const Value& target);
// The clip getProperty and setProperty act on: a path's first name is not looked up on _global.
DisplayHandle* ResolvePropertyClip(Activation& a, const Value& target);
// The clip at a dot path ("_level0.a.b") on the display list alone, as a reference to a
// removed clip finds its successor; null when nothing is there.
DisplayHandle* ClipAtDotPath(Machine& m, const std::string& dotPath);

// Display properties by index (machine.cpp).
Value ClipIndexValue(Machine& m, DisplayHandle& clip, PropertyIndex index);
void SetClipIndexValue(Machine& m, DisplayHandle& clip, PropertyIndex index, const Value& v);

}  // namespace flash::avm1
