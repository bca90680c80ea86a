#pragma once
// Builds SWF action bytes (the body of DoAction, DoInitAction, button and clip event
// actions) from readable calls. Jumps and branches go to labels that are resolved
// when the bytes are taken; function bodies, try blocks and with blocks are separate
// assemblers nested into their parent.
//
//   ActionAssembler a;
//   a.Push({"hello"}).Action(Op::Trace).End();
//   std::vector<uint8_t> bytes = a.Bytes();
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "builders/action_codes.h"

class ActionAssembler {
public:
    using Op = swfbuild::ActionCode;

    // One value of an ActionPush record.
    struct Register {
        uint8_t index;
    };
    struct Constant {
        uint16_t index;
    };
    struct Float {
        float value;
    };
    struct Null {};
    struct Undefined {};
    using PushValue = std::variant<std::string, const char*, double, int32_t, bool, Float, Null, Undefined,
                                   Register, Constant>;

    struct Label {
        int id = -1;
    };

    struct Parameter {  // DefineFunction2 parameter: register 0 means "a local variable"
        uint8_t reg;
        std::string name;
    };

    // --- labels and raw bytes -------------------------------------------------
    Label NewLabel();
    ActionAssembler& Bind(Label label);
    ActionAssembler& Action(Op code);  // any action without payload
    ActionAssembler& Raw(Op code, const std::vector<uint8_t>& payload);
    ActionAssembler& RawBytes(const std::vector<uint8_t>& bytes);
    ActionAssembler& End() { return Action(Op::End); }

    // --- pushes ---------------------------------------------------------------
    // One ActionPush holding all values; doubles push as type 6, int32_t as type 7,
    // a constant index below 256 as type 8, otherwise 9.
    ActionAssembler& Push(std::initializer_list<PushValue> values);
    ActionAssembler& Push(const std::vector<PushValue>& values);
    ActionAssembler& ConstantPool(const std::vector<std::string>& strings);

    // --- control flow ---------------------------------------------------------
    ActionAssembler& Jump(Label target);
    ActionAssembler& If(Label target);
    ActionAssembler& DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                    const ActionAssembler& body);
    ActionAssembler& DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                     const std::vector<Parameter>& params, const ActionAssembler& body);
    // catchTarget: a variable name, or a register; nothing when there is no catch block.
    ActionAssembler& Try(const ActionAssembler& tryBody,
                         std::optional<std::variant<std::string, uint8_t>> catchTarget,
                         const ActionAssembler* catchBody, const ActionAssembler* finallyBody);
    ActionAssembler& With(const ActionAssembler& body);

    // --- actions with payloads ------------------------------------------------
    ActionAssembler& GotoFrame(uint16_t frameIndex);  // counted from 0
    ActionAssembler& GetUrl(const std::string& url, const std::string& target);
    ActionAssembler& StoreRegister(uint8_t reg);
    ActionAssembler& WaitForFrame(uint16_t frameIndex, uint8_t skipCount);
    ActionAssembler& SetTarget(const std::string& target);
    ActionAssembler& GotoLabel(const std::string& label);
    ActionAssembler& WaitForFrame2(uint8_t skipCount);
    ActionAssembler& GetUrl2(uint8_t flags);
    ActionAssembler& GotoFrame2(bool play, std::optional<uint16_t> sceneBias = std::nullopt);
    ActionAssembler& Call();

    // --- common sequences -----------------------------------------------------
    ActionAssembler& Trace(const PushValue& value);  // push value, trace

    // The assembled bytes; every label used must be bound.
    std::vector<uint8_t> Bytes() const;
    size_t Size() const { return bytes_.size(); }

private:
    struct Fixup {
        size_t offsetField;  // where the 16-bit branch offset goes
        size_t nextAction;   // offsets are relative to the following action
        int label;
    };
    void Header(Op code, size_t payloadSize);
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void Str(const std::string& s);
    void AppendBody(const ActionAssembler& body, std::vector<uint8_t>& out) const;
    ActionAssembler& Branch(Op code, Label target);

    std::vector<uint8_t> bytes_;
    std::vector<long> labels_;
    std::vector<Fixup> fixups_;
};
