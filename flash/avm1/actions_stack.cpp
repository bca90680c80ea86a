// Push, Pop, PushDuplicate, StackSwap, StoreRegister, ConstantPool.
#include "flash/avm1/activation.h"

namespace flash::avm1 {

namespace {

// Each entry is a type byte followed by its payload, and entries are read until the record ends. A
// failed read or an unknown type ends the record early.
void Push(Activation& a, PayloadReader& in) {
    while (!in.AtEnd()) {
        auto type = static_cast<PushType>(in.U8());
        switch (type) {
        case PushType::String: a.Push(Value(in.Str())); break;
        case PushType::Float: a.Push(Value(static_cast<double>(in.F32()))); break;
        case PushType::Null: a.Push(Value::Null()); break;
        case PushType::Undefined: a.Push(Value()); break;
        case PushType::Register: {
            uint8_t r = in.U8();
            a.Push(r < a.registers.size() ? a.registers[r] : Value());
            break;
        }
        case PushType::Boolean: a.Push(Value::Bool(in.U8() != 0)); break;
        case PushType::Double: a.Push(Value(in.F64())); break;
        // The 32 bits are taken as signed, so 0xFFFFFFFF pushes -1.
        case PushType::Integer: a.Push(Value(static_cast<double>(static_cast<int32_t>(in.U32())))); break;
        case PushType::Constant8:
        case PushType::Constant16: {
            size_t i = type == PushType::Constant8 ? in.U8() : in.U16();
            // Constant8 takes a one-byte index and Constant16 a two-byte one. An index past the
            // pool pushes undefined, as does a register past the count.
            a.Push(i < a.constants->size() ? Value((*a.constants)[i]) : Value());
            break;
        }
        default: return;  // unknown type: the rest of the record cannot be read
        }
        if (!in.ok()) return;
    }
}

}  // namespace

void StackAction(Activation& a, Op op, PayloadReader& in) {
    switch (op) {
    case Op::Push: Push(a, in); break;
    case Op::Pop: a.Pop(); break;
    case Op::PushDuplicate: {
        // On an empty stack this pushes undefined instead of failing.
        Value v = a.stack.empty() ? Value() : a.stack.back();
        a.Push(std::move(v));
        break;
    }
    case Op::StackSwap: {
        Value top = a.Pop();
        Value below = a.Pop();
        a.Push(std::move(top));
        a.Push(std::move(below));
        break;
    }
    case Op::StoreRegister: {
        uint8_t r = in.U8();
        if (in.ok() && r < a.registers.size()) {
            // The value stays on the stack. An empty stack stores undefined, and a register number
            // past the count is ignored.
            a.registers[r] = a.stack.empty() ? Value() : a.stack.back();
        }
        break;
    }
    case Op::ConstantPool: {
        // A fresh list replaces the shared pointer, so functions defined earlier keep the pool
        // they copied. A truncated record leaves only the strings read so far.
        auto pool = std::make_shared<ConstantList>();
        uint16_t count = in.U16();
        for (uint16_t i = 0; i < count && in.ok(); ++i) pool->push_back(in.Str());
        a.constants = std::move(pool);
        break;
    }
    default: break;
    }
}

}  // namespace flash::avm1
