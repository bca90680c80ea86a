// The action assembler writes the published bytes of the action stream: these tests
// spell the expected bytes out by hand, independent of the engine.
#include "builders/action_assembler.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Op = ActionAssembler::Op;

struct AssemblyCase {
    std::string name;
    std::function<void(ActionAssembler&)> write;
    std::vector<uint8_t> bytes;
};

void PrintTo(const AssemblyCase& c, std::ostream* out) { *out << c.name; }

std::vector<AssemblyCase> AssemblyCases() {
    return {
        {"OneByteActions",
         [](ActionAssembler& a) { a.Action(Op::Play).Action(Op::Stop).End(); },
         {0x06, 0x07, 0x00}},
        {"TraceOfAString",
         [](ActionAssembler& a) { a.Trace("hi"); },
         {0x96, 0x04, 0x00, 0x00, 'h', 'i', 0x00, 0x26}},
        {"PushKindsWithoutText",
         [](ActionAssembler& a) {
             a.Push({ActionAssembler::Null{}, ActionAssembler::Undefined{}, true, int32_t{7},
                     ActionAssembler::Register{2}, ActionAssembler::Constant{3},
                     ActionAssembler::Constant{300}});
         },
         {0x96, 0x10, 0x00, 0x02, 0x03, 0x05, 0x01, 0x07, 0x07, 0x00, 0x00, 0x00, 0x04, 0x02, 0x08, 0x03,
          0x09, 0x2C, 0x01}},
        // The high half of the double first, each half little-endian.
        {"PushOfADouble",
         [](ActionAssembler& a) { a.Push({1.5}); },
         {0x96, 0x09, 0x00, 0x06, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00}},
        {"PushOfAFloat",
         [](ActionAssembler& a) { a.Push({ActionAssembler::Float{1.5f}}); },
         {0x96, 0x05, 0x00, 0x01, 0x00, 0x00, 0xC0, 0x3F}},
        // Offsets count from the action after the branch.
        {"JumpForwardOverAnAction",
         [](ActionAssembler& a) {
             auto over = a.NewLabel();
             a.Jump(over).Action(Op::Stop).Bind(over);
         },
         {0x99, 0x02, 0x00, 0x01, 0x00, 0x07}},
        {"IfBackToTheStart",
         [](ActionAssembler& a) {
             auto top = a.NewLabel();
             a.Bind(top).Action(Op::Play).If(top);
         },
         {0x06, 0x9D, 0x02, 0x00, 0xFA, 0xFF}},
        {"GotoFrameAndGetUrl",
         [](ActionAssembler& a) { a.GotoFrame(2).GetUrl("u", "t"); },
         {0x81, 0x02, 0x00, 0x02, 0x00, 0x83, 0x04, 0x00, 'u', 0x00, 't', 0x00}},
        {"GotoFrame2PlayingWithASceneBias",
         [](ActionAssembler& a) { a.GotoFrame2(true, 5); },
         {0x9F, 0x03, 0x00, 0x03, 0x05, 0x00}},
        {"DefineFunctionWithItsBodyAfterIt",
         [](ActionAssembler& a) {
             ActionAssembler body;
             body.Action(Op::Return);
             a.DefineFunction("f", {"x"}, body);
         },
         {0x9B, 0x08, 0x00, 'f', 0x00, 0x01, 0x00, 'x', 0x00, 0x01, 0x00, 0x3E}},
        {"DefineFunction2WithFlagsAndRegisters",
         [](ActionAssembler& a) {
             ActionAssembler body;
             body.Action(Op::Return);
             a.DefineFunction2("g", 3,
                               swfbuild::kPreloadThis | swfbuild::kSuppressSuper | swfbuild::kPreloadGlobal,
                               {{1, "x"}}, body);
         },
         {0x8E, 0x0C, 0x00, 'g', 0x00, 0x01, 0x00, 0x03, 0x21, 0x01, 0x01, 'x', 0x00, 0x01, 0x00, 0x3E}},
        {"TryWithACatchRegisterAndFinally",
         [](ActionAssembler& a) {
             ActionAssembler tryBody, catchBody, finallyBody;
             tryBody.Action(Op::Throw);
             catchBody.Action(Op::Pop);
             finallyBody.Action(Op::Stop);
             a.Try(tryBody, uint8_t{1}, &catchBody, &finallyBody);
         },
         {0x8F, 0x08, 0x00, 0x07, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x2A, 0x17, 0x07}},
    };
}

class ActionBytesOf : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(ActionBytesOf, ArePublishedBytes) {
    ActionAssembler a;
    GetParam().write(a);
    EXPECT_EQ(a.Bytes(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(ActionAssembler, ActionBytesOf, ::testing::ValuesIn(AssemblyCases()),
                         [](const ::testing::TestParamInfo<AssemblyCase>& info) { return info.param.name; });

}  // namespace
