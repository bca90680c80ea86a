/*
 * Assembles action bytecode into a byte vector, writing each action as a one-byte opcode and, for
 * actions with operands, a little-endian 16-bit payload length followed by the payload. Operand
 * payloads are built in a temporary assembler and then handed to Raw, which adds the header.
 * Branches go through labels: Branch writes a zero placeholder and records a fixup, and the
 * offsets are filled in only by Bytes, so a label may be bound before or after the branches that
 * use it. Functions, try blocks and with blocks take another assembler as their body and copy its
 * resolved Bytes right after their own action record.
 */
#include "builders/action_assembler.h"

#include <cstring>
#include <stdexcept>

using swfbuild::PushKind;

// A new label starts unbound, marked by -1, and its id is its index in labels_.
ActionAssembler::Label ActionAssembler::NewLabel() {
    labels_.push_back(-1);
    return Label{static_cast<int>(labels_.size() - 1)};
}

// Binds the label to the offset of the next byte to be written. Binding again overwrites the
// earlier offset, and an id that NewLabel never returned makes at() throw out_of_range.
ActionAssembler& ActionAssembler::Bind(Label label) {
    labels_.at(label.id) = static_cast<long>(bytes_.size());
    return *this;
}

// Both U16 and U32 write the low byte first, so 0x1234 becomes the bytes 34 12.
void ActionAssembler::U16(uint16_t v) {
    bytes_.push_back(v & 0xFF);
    bytes_.push_back(v >> 8);
}

void ActionAssembler::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back((v >> (8 * i)) & 0xFF);
}

void ActionAssembler::Str(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
}

// Operand lengths must fit the 16-bit length field. Past 65535 bytes this throws before anything
// is written, so bytes_ stays as it was.
void ActionAssembler::Header(Op code, size_t payloadSize) {
    if (payloadSize > 0xFFFF) throw std::length_error("action payload over 65535 bytes");
    U8(static_cast<uint8_t>(code));
    U16(static_cast<uint16_t>(payloadSize));
}

// Writes only the opcode, with no length field, for actions that take no operands.
ActionAssembler& ActionAssembler::Action(Op code) {
    U8(static_cast<uint8_t>(code));
    return *this;
}

// Any action that has operands goes through here, and only the length header limits how large they
// may be.
ActionAssembler& ActionAssembler::Raw(Op code, const std::vector<uint8_t>& payload) {
    Header(code, payload.size());
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
}

// Appends the bytes exactly as given, with no header and no checks.
ActionAssembler& ActionAssembler::RawBytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ActionAssembler& ActionAssembler::Push(std::initializer_list<PushValue> values) {
    return Push(std::vector<PushValue>(values));
}

// Each value is written as a kind byte followed by its data, and all values share the single Push
// record that is written at the end.
ActionAssembler& ActionAssembler::Push(const std::vector<PushValue>& values) {
    ActionAssembler payload;
    for (const PushValue& v : values) {
        if (auto* s = std::get_if<std::string>(&v)) {
            payload.U8(static_cast<uint8_t>(PushKind::String));
            payload.Str(*s);
        } else if (auto* c = std::get_if<const char*>(&v)) {
            payload.U8(static_cast<uint8_t>(PushKind::String));
            payload.Str(*c);
        } else if (auto* d = std::get_if<double>(&v)) {
            // Doubles are stored as two little-endian 32-bit halves, high half first.
            uint64_t bits;
            std::memcpy(&bits, d, 8);
            payload.U8(static_cast<uint8_t>(PushKind::Double));
            // For example, 1.0 has the bits 0x3FF0000000000000, which gives the bytes 00 00 F0 3F
            // followed by 00 00 00 00.
            payload.U32(static_cast<uint32_t>(bits >> 32));
            payload.U32(static_cast<uint32_t>(bits));
        } else if (auto* i = std::get_if<int32_t>(&v)) {
            payload.U8(static_cast<uint8_t>(PushKind::Integer));
            payload.U32(static_cast<uint32_t>(*i));
        } else if (auto* b = std::get_if<bool>(&v)) {
            payload.U8(static_cast<uint8_t>(PushKind::Boolean));
            payload.U8(*b ? 1 : 0);
        } else if (auto* f = std::get_if<Float>(&v)) {
            uint32_t bits;
            std::memcpy(&bits, &f->value, 4);
            payload.U8(static_cast<uint8_t>(PushKind::Float));
            payload.U32(bits);
        } else if (std::holds_alternative<Null>(v)) {
            payload.U8(static_cast<uint8_t>(PushKind::Null));
        } else if (std::holds_alternative<Undefined>(v)) {
            payload.U8(static_cast<uint8_t>(PushKind::Undefined));
        } else if (auto* r = std::get_if<Register>(&v)) {
            payload.U8(static_cast<uint8_t>(PushKind::Register));
            payload.U8(r->index);
        } else if (auto* k = std::get_if<Constant>(&v)) {
            // Indexes below 256 take the one-byte form, so 255 costs two bytes in the payload and
            // 256 costs three.
            if (k->index < 256) {
                payload.U8(static_cast<uint8_t>(PushKind::Constant8));
                payload.U8(static_cast<uint8_t>(k->index));
            } else {
                payload.U8(static_cast<uint8_t>(PushKind::Constant16));
                payload.U16(k->index);
            }
        }
    }
    return Raw(Op::Push, payload.bytes_);
}

// The count comes first, then each string with its terminating zero.
ActionAssembler& ActionAssembler::ConstantPool(const std::vector<std::string>& strings) {
    ActionAssembler payload;
    payload.U16(static_cast<uint16_t>(strings.size()));
    for (const auto& s : strings) payload.Str(s);
    return Raw(Op::ConstantPool, payload.bytes_);
}

// The header always announces a 2-byte payload. The fixup records where that field sits and where
// the following action starts, because the offset is counted from there.
ActionAssembler& ActionAssembler::Branch(Op code, Label target) {
    Header(code, 2);
    // For example, a branch written when bytes_ has size 10 puts its header at 10 to 12 and its
    // field at 13 to 14, and counts from 15.
    fixups_.push_back({bytes_.size(), bytes_.size() + 2, target.id});
    U16(0);
    return *this;
}

ActionAssembler& ActionAssembler::Jump(Label target) { return Branch(Op::Jump, target); }
ActionAssembler& ActionAssembler::If(Label target) { return Branch(Op::If, target); }

// Uses the body's resolved bytes, so any label in the body that was never bound throws here.
void ActionAssembler::AppendBody(const ActionAssembler& body, std::vector<uint8_t>& out) const {
    std::vector<uint8_t> b = body.Bytes();
    out.insert(out.end(), b.begin(), b.end());
}

ActionAssembler& ActionAssembler::DefineFunction(const std::string& name,
                                                 const std::vector<std::string>& params,
                                                 const ActionAssembler& body) {
    std::vector<uint8_t> code = body.Bytes();
    ActionAssembler payload;
    payload.Str(name);
    payload.U16(static_cast<uint16_t>(params.size()));
    for (const auto& p : params) payload.Str(p);
    // The body's length is part of the payload, but the body itself is written after the record,
    // outside the payload.
    payload.U16(static_cast<uint16_t>(code.size()));
    Raw(Op::DefineFunction, payload.bytes_);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::DefineFunction2(const std::string& name, uint8_t registerCount,
                                                  uint16_t flags, const std::vector<Parameter>& params,
                                                  const ActionAssembler& body) {
    std::vector<uint8_t> code = body.Bytes();
    ActionAssembler payload;
    payload.Str(name);
    payload.U16(static_cast<uint16_t>(params.size()));
    payload.U8(registerCount);
    payload.U16(flags);
    for (const auto& p : params) {
        payload.U8(p.reg);
        payload.Str(p.name);
    }
    payload.U16(static_cast<uint16_t>(code.size()));
    Raw(Op::DefineFunction2, payload.bytes_);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
}

// Writes the flags, the three block lengths and the catch target, then appends the try, catch and
// finally code in that order after the record.
ActionAssembler& ActionAssembler::Try(const ActionAssembler& tryBody,
                                      std::optional<std::variant<std::string, uint8_t>> catchTarget,
                                      const ActionAssembler* catchBody, const ActionAssembler* finallyBody) {
    std::vector<uint8_t> tryCode = tryBody.Bytes();
    std::vector<uint8_t> catchCode = catchBody ? catchBody->Bytes() : std::vector<uint8_t>{};
    std::vector<uint8_t> finallyCode = finallyBody ? finallyBody->Bytes() : std::vector<uint8_t>{};
    uint8_t flags = 0;
    if (catchBody) flags |= swfbuild::kTryHasCatchBlock;
    if (finallyBody) flags |= swfbuild::kTryHasFinallyBlock;
    // A register number sets the in-register flag and is written as one byte. Otherwise a name is
    // written, or an empty string when there is no catch target.
    bool inRegister = catchTarget && std::holds_alternative<uint8_t>(*catchTarget);
    if (inRegister) flags |= swfbuild::kTryCatchesInRegister;
    ActionAssembler payload;
    payload.U8(flags);
    payload.U16(static_cast<uint16_t>(tryCode.size()));
    payload.U16(static_cast<uint16_t>(catchCode.size()));
    payload.U16(static_cast<uint16_t>(finallyCode.size()));
    if (inRegister) {
        payload.U8(std::get<uint8_t>(*catchTarget));
    } else {
        payload.Str(catchTarget ? std::get<std::string>(*catchTarget) : std::string());
    }
    Raw(Op::Try, payload.bytes_);
    bytes_.insert(bytes_.end(), tryCode.begin(), tryCode.end());
    bytes_.insert(bytes_.end(), catchCode.begin(), catchCode.end());
    bytes_.insert(bytes_.end(), finallyCode.begin(), finallyCode.end());
    return *this;
}

// The payload is only the body's length, and the body follows the record.
ActionAssembler& ActionAssembler::With(const ActionAssembler& body) {
    std::vector<uint8_t> code = body.Bytes();
    ActionAssembler payload;
    payload.U16(static_cast<uint16_t>(code.size()));
    Raw(Op::With, payload.bytes_);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
}

ActionAssembler& ActionAssembler::GotoFrame(uint16_t frameIndex) {
    ActionAssembler p;
    p.U16(frameIndex);
    return Raw(Op::GotoFrame, p.bytes_);
}

ActionAssembler& ActionAssembler::GetUrl(const std::string& url, const std::string& target) {
    ActionAssembler p;
    p.Str(url);
    p.Str(target);
    return Raw(Op::GetUrl, p.bytes_);
}

ActionAssembler& ActionAssembler::StoreRegister(uint8_t reg) { return Raw(Op::StoreRegister, {reg}); }

ActionAssembler& ActionAssembler::WaitForFrame(uint16_t frameIndex, uint8_t skipCount) {
    ActionAssembler p;
    p.U16(frameIndex);
    p.U8(skipCount);
    return Raw(Op::WaitForFrame, p.bytes_);
}

ActionAssembler& ActionAssembler::SetTarget(const std::string& target) {
    ActionAssembler p;
    p.Str(target);
    return Raw(Op::SetTarget, p.bytes_);
}

ActionAssembler& ActionAssembler::GotoLabel(const std::string& label) {
    ActionAssembler p;
    p.Str(label);
    return Raw(Op::GotoLabel, p.bytes_);
}

ActionAssembler& ActionAssembler::WaitForFrame2(uint8_t skipCount) {
    return Raw(Op::WaitForFrame2, {skipCount});
}

ActionAssembler& ActionAssembler::GetUrl2(uint8_t flags) { return Raw(Op::GetUrl2, {flags}); }

ActionAssembler& ActionAssembler::GotoFrame2(bool play, std::optional<uint16_t> sceneBias) {
    ActionAssembler p;
    // Bit 0 asks to play and bit 1 says a scene bias follows, so the bias's 16 bits are written
    // only when it is present.
    p.U8(static_cast<uint8_t>((play ? 1 : 0) | (sceneBias ? 2 : 0)));
    if (sceneBias) p.U16(*sceneBias);
    return Raw(Op::GotoFrame2, p.bytes_);
}

// Call still gets a length header, which declares zero bytes, so it takes three bytes in all.
ActionAssembler& ActionAssembler::Call() { return Raw(Op::Call, {}); }

// Writes a Push of the single value, then the operand-free Trace opcode.
ActionAssembler& ActionAssembler::Trace(const PushValue& value) {
    Push({value});
    return Action(Op::Trace);
}

// Patches a copy, so bytes_ is never changed and Bytes may be called any number of times.
std::vector<uint8_t> ActionAssembler::Bytes() const {
    std::vector<uint8_t> out = bytes_;
    for (const Fixup& f : fixups_) {
        long target = labels_.at(f.label);
        if (target < 0) throw std::logic_error("branch to a label that was never bound");
        // Offsets are relative, so they stay correct when this code is later placed inside another
        // assembler. With a label bound at 5 and the next action at 15, the offset is -10, written
        // as F6 FF.
        long offset = target - static_cast<long>(f.nextAction);
        // Offsets must fit in a signed 16-bit value, from -32768 to 32767.
        if (offset < -32768 || offset > 32767) throw std::length_error("branch out of range");
        out[f.offsetField] = static_cast<uint8_t>(offset & 0xFF);
        out[f.offsetField + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    }
    return out;
}
