/*
 * Exercises the action interpreter's arithmetic, comparison, string, stack and control-flow
 * actions. Each test builds a short action sequence that pushes operands, applies actions and
 * traces the results, then compares the traced texts in order. SetVersion changes how the
 * multibyte string actions count, so tests that depend on it set the version before running.
 */
#include "tests/flash/avm1/vm_fixture.h"

class ArithmeticTest : public VmFixture {};

namespace {

using PV = ActionAssembler::PushValue;

// left is pushed first and right second, so right is on top when op runs; expected is the traced
// text.
struct BinaryCase {
    PV left;
    PV right;
    ActionAssembler::Op op;
    const char* expected;
};

}  // namespace

// Binary operators: push left, push right, operate, trace.
TEST_F(ArithmeticTest, BinaryOperatorsFollowTheirConversionRules) {
    using Op = ActionAssembler::Op;
    // Add2 with any string operand concatenates ("1" + 2 gives "12"), and true counts as 1. Modulo
    // keeps the dividend's sign (-7 % 3 is -1). The shift rows show the count taken modulo 32: -2
    // >>> 33 shifts 4294967294 by 1, giving 2147483647. 4294967297 | 0 wraps to 32 bits, giving 1.
    std::vector<BinaryCase> cases = {
        {1, 2, Op::Add2, "3"},
        {"1", 2, Op::Add2, "12"},
        {1, "2", Op::Add2, "12"},
        {true, 1, Op::Add2, "2"},
        {"5", "3", Op::Subtract, "2"},
        {7, 2, Op::Divide, "3.5"},
        {1, 0, Op::Divide, "Infinity"},
        {0, 0, Op::Divide, "NaN"},
        {1, -0.0, Op::Divide, "Infinity"},  // the sign of a zero divisor does not count
        {-1, -0.0, Op::Divide, "-Infinity"},
        {7, 3, Op::Modulo, "1"},
        {-7, 3, Op::Modulo, "-1"},
        {6, 7, Op::Multiply, "42"},
        {12, 10, Op::BitAnd, "8"},
        {12, 3, Op::BitOr, "15"},
        {5, 1, Op::BitXor, "4"},
        {1, 31, Op::BitLShift, "-2147483648"},
        {-16, 2, Op::BitRShift, "-4"},
        {-1, 28, Op::BitURShift, "15"},
        {-1, 0, Op::BitURShift, "-1"},
        {-1, 32, Op::BitURShift, "-1"},
        {-2, 33, Op::BitURShift, "2147483647"},
        {4294967297.0, 0, Op::BitOr, "1"},
        {1, 2, Op::Less2, "true"},
        {"10", "9", Op::Less2, "true"},    // both strings: compared as text
        {10, "9", Op::Less2, "false"},     // one number: compared as numbers
        {"a", 1, Op::Less2, "undefined"},  // NaN
        {2, 1, Op::Greater, "true"},
        {1, "1", Op::Equals2, "true"},
        {1, "1", Op::StrictEquals, "false"},
        {ActionAssembler::Null{}, ActionAssembler::Undefined{}, Op::Equals2, "true"},
        {ActionAssembler::Null{}, 0, Op::Equals2, "false"},
        {true, 1, Op::Equals2, "true"},
        {"abc", "abd", Op::StringLess, "true"},
        {"abc", "abc", Op::StringEquals, "true"},
        {"ab", "cd", Op::StringAdd, "abcd"},
    };
    // Each case gets its own sequence and run, so no stack state carries over; a failure prints
    // the action code in hex.
    for (const auto& c : cases) {
        A a;
        a.Push({c.left}).Push({c.right}).Action(c.op).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.expected) << "operator 0x" << std::hex << static_cast<int>(c.op);
    }
}

TEST_F(ArithmeticTest, UnaryOperators) {
    struct Case {
        PV value;
        ActionAssembler::Op op;
        const char* expected;
    };
    // ToInteger truncates toward zero (-3.7 gives -3), ToNumber reads the "0x" prefix as hex, and
    // Not of 0 gives true.
    for (const auto& c : std::vector<Case>{{"41", Op::Increment, "42"},
                                           {0, Op::Decrement, "-1"},
                                           {-3.7, Op::ToInteger, "-3"},
                                           {"0x10", Op::ToNumber, "16"},
                                           {2.5, Op::ToString, "2.5"},
                                           {0, Op::Not, "true"},
                                           {"hello", Op::StringLength, "5"},
                                           {"A", Op::CharToAscii, "65"},
                                           {97, Op::AsciiToChar, "a"}}) {
        A a;
        a.Push({c.value}).Action(c.op).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.expected);
    }
}

TEST_F(ArithmeticTest, MultibyteStringsCountCharactersFromVersion6) {
    // "Grüße" is 5 characters and 7 bytes of UTF-8.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e";
    SetVersion(6);
    A a;
    a.Push({text}).Action(Op::StringLength).Action(Op::Trace);
    // The string is pushed first, then the index and the count. Index 3, count 2 over G, r, ü, ß,
    // e, counting from one, gives "üß".
    a.Push({text, 3, 2}).Action(Op::MBStringExtract).Action(Op::Trace);
    // ü is code point 252, so MBCharToAscii and MBAsciiToChar mirror each other here.
    a.Push({"\xC3\xBC"}).Action(Op::MBCharToAscii).Action(Op::Trace);
    a.Push({252}).Action(Op::MBAsciiToChar).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"5", "\xC3\xBC\xC3\x9F", "252", "\xC3\xBC"}));
    // At version 5 StringLength counts bytes: 7 for the same text.
    SetVersion(5);
    A b;
    b.Push({text}).Action(Op::StringLength).Action(Op::Trace);
    EXPECT_EQ(RunOne(b), "7");
}

TEST_F(ArithmeticTest, StringExtractCountsFromOne) {
    A a;
    a.Push({"abcdef", 2, 3}).Action(Op::StringExtract).Action(Op::Trace);
    // Start 5 is "e", and the count of 10 is cut at the end of the text, leaving "ef".
    a.Push({"abcdef", 5, 10}).Action(Op::StringExtract).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"bcd", "ef"}));
}

TEST_F(ArithmeticTest, StackRegistersAndConstantPool) {
    A a;
    a.ConstantPool({"first", "second"});
    // Pool entry 1 is "second"; it is pushed below "first", and StackSwap brings it to the top, so
    // it is traced first.
    a.Push({A::Constant{1}, A::Constant{0}}).Action(Op::StackSwap).Action(Op::Trace).Action(Op::Trace);
    // StoreRegister leaves the value on the stack, hence the Pop; the register is pushed and
    // duplicated, so Add2 gives 5 + 5 = 10.
    a.Push({5}).StoreRegister(2).Action(Op::Pop).Push({A::Register{2}}).Action(Op::PushDuplicate);
    a.Action(Op::Add2).Action(Op::Trace);
    // 1.5 is exact as a float, so the sum is exactly 3.75.
    a.Push({A::Float{1.5f}, 2.25}).Action(Op::Add2).Action(Op::Trace);
    a.Action(Op::Pop).Push({"empty"}).Action(Op::Trace);  // popping an empty stack is harmless
    EXPECT_EQ(Run(a), (std::vector<std::string>{"second", "first", "10", "3.75", "empty"}));
}

TEST_F(ArithmeticTest, JumpsAndBranchesLoop) {
    // i = 0; while (i < 3) { trace(i); i++; }
    A a;
    auto top = a.NewLabel(), done = a.NewLabel();
    // SetVariable takes the value from the top and the name below it.
    a.Push({"i", 0}).Action(Op::SetVariable);
    a.Bind(top);
    // Not turns "i < 3" into "i >= 3", so If leaves the loop on the fourth test.
    a.Push({"i"}).Action(Op::GetVariable).Push({3}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({"i"}).Action(Op::GetVariable).Action(Op::Trace);
    // The first "i" stays as the name for SetVariable; the second is read, incremented and stored.
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Jump(top);
    a.Bind(done);
    a.Push({"done"}).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"0", "1", "2", "done"}));
}

TEST_F(ArithmeticTest, EndStopsTheBlockAndDamagedPayloadsEndIt) {
    A a;
    a.Trace("before").End().Trace("after");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"before"}));
    // A push whose length runs past the end of the code.
    A b;
    b.Trace("ok").RawBytes({0x96, 0x20, 0x00, 0x00, 'x'});
    EXPECT_EQ(Run(b), (std::vector<std::string>{"ok"}));
    // Unknown one-byte and long actions are skipped.
    A c;
    // Both actions are unknown; the trace after them still runs.
    c.RawBytes({0x02}).Raw(static_cast<ActionAssembler::Op>(0xC0), {1, 2, 3}).Trace("skipped over");
    EXPECT_EQ(Run(c), (std::vector<std::string>{"skipped over"}));
}

// NaN == NaN holds for one stored NaN compared with itself (a variable, the global NaN)
// and fails for NaNs computed apart, or for a text that converts to NaN.
TEST_F(ArithmeticTest, NaNEqualsOnlyItself) {
    SetVersion(6);
    A a;
    // Stores one computed NaN in x; reading x twice compares that one stored value with itself.
    a.Push({"x", 0, 0}).Action(Op::Divide).Action(Op::SetVariable);
    a.Push({"x"})
        .Action(Op::GetVariable)
        .Push({"x"})
        .Action(Op::GetVariable)
        .Action(Op::Equals2)
        .Action(Op::Trace);
    // Two NaNs from separate divisions compare unequal.
    a.Push({0, 0}).Action(Op::Divide).Push({0, 0}).Action(Op::Divide).Action(Op::Equals2).Action(Op::Trace);
    a.Push({"NaN"})
        .Action(Op::GetVariable)
        .Push({"NaN"})
        .Action(Op::GetVariable)
        .Action(Op::Equals2)
        .Action(Op::Trace);
    // Number.NaN compared with the global NaN traces true.
    a.Push({"Number"}).Action(Op::GetVariable).Push({"NaN"}).Action(Op::GetMember);
    a.Push({"NaN"}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
    // CallFunction takes the name from the top, then the argument count 1, then "a"; Number("a")
    // is a fresh NaN, unequal to the global one.
    a.Push({"a", 1, "Number"}).Action(Op::CallFunction).Push({"NaN"}).Action(Op::GetVariable);
    a.Action(Op::Equals2).Action(Op::Trace);
    // The text "a" converts to NaN, so it does not equal the stored NaN.
    a.Push({"x"}).Action(Op::GetVariable).Push({"a"}).Action(Op::Equals2).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "false", "true", "true", "false", "false"}));
}
