// Add, Subtract, Multiply, Divide, Add2, Modulo, Increment, Decrement, the bit
// operations, ToInteger, ToNumber, ToString.
#include <cmath>

#include "flash/avm1/activation.h"
#include "flash/avm1/nan_identity.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

Value BitOp(Machine& m, Op op, const Value& left, const Value& right) {
    int32_t l = ToInt32(m.ToNumber(left));
    uint32_t r = ToUint32(m.ToNumber(right));
    switch (op) {
    case Op::BitAnd: return Value(static_cast<double>(l & static_cast<int32_t>(r)));
    case Op::BitOr: return Value(static_cast<double>(l | static_cast<int32_t>(r)));
    case Op::BitXor: return Value(static_cast<double>(l ^ static_cast<int32_t>(r)));
    case Op::BitLShift:
        return Value(static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(l) << (r & 31))));
    case Op::BitRShift: return Value(static_cast<double>(l >> (r & 31)));
    case Op::BitURShift:
        // A shift by 0 (mod 32) leaves the signed value: -1 >>> 0 is -1.
        if ((r & 31) == 0) return Value(static_cast<double>(l));
        return Value(static_cast<double>(static_cast<uint32_t>(l) >> (r & 31)));
    default: return {};
    }
}

}  // namespace

void ArithmeticAction(Activation& a, Op op) {
    Machine& m = a.m;
    switch (op) {
    case Op::Increment: a.Push(Value(m.ToNumber(a.Pop()) + 1)); return;
    case Op::Decrement: a.Push(Value(m.ToNumber(a.Pop()) - 1)); return;
    case Op::ToInteger: a.Push(Value(static_cast<double>(ToInt32(m.ToNumber(a.Pop()))))); return;
    case Op::ToNumber: a.Push(Value(m.ToNumber(a.Pop()))); return;
    case Op::ToString: a.Push(Value(m.ToString(a.Pop()))); return;
    default: break;
    }
    Value right = a.Pop();
    Value left = a.Pop();
    switch (op) {
    case Op::Add2: a.Push(m.Add(left, right)); return;
    case Op::BitAnd:
    case Op::BitOr:
    case Op::BitXor:
    case Op::BitLShift:
    case Op::BitRShift:
    case Op::BitURShift: a.Push(BitOp(m, op, left, right)); return;
    default: break;
    }
    // The order of conversion shows in valueOf calls: Add converts the left operand
    // first, the others the right one.
    double l = 0, r = 0;
    if (op == Op::Add) {
        l = m.ToNumber(left);
        r = m.ToNumber(right);
    } else {
        r = m.ToNumber(right);
        l = m.ToNumber(left);
    }
    switch (op) {
    case Op::Add: a.Push(Value(Computed(l + r))); break;
    case Op::Subtract: a.Push(Value(Computed(l - r))); break;
    case Op::Multiply: a.Push(Value(Computed(l * r))); break;
    case Op::Divide:
        // Version 4 players answered a division by zero with an error text.
        if (r == 0 && m.version < 5) {
            a.Push(Value("#ERROR#"));
        } else if (r == 0) {
            // The sign of a zero divisor is not looked at: x / -0 is x / 0.
            a.Push(Value(Computed(l / 0.0)));
        } else {
            a.Push(Value(Computed(l / r)));
        }
        break;
    case Op::Modulo: a.Push(Value(Computed(std::fmod(l, r)))); break;
    default: break;
    }
}

}  // namespace flash::avm1
