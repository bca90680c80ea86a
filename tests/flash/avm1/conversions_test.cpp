/*
 * Checks the AVM1 conversions between numbers, text and objects, including the rules that change
 * with the player version. NumberToString, StringToNumber and ParseFloatText are called directly
 * over tables of inputs and expected results. The ConversionTest cases instead assemble action
 * bytecode with the fixture's assembler, run it, and compare the lines that Trace writes, in the
 * order they were written. The version-dependent cases call SetVersion and build a fresh assembler
 * for each row, so nothing carries over between rows.
 */
#include <cmath>

#include "flash/avm1/value.h"
#include "tests/flash/avm1/vm_fixture.h"

using flash::avm1::NumberToString;
using flash::avm1::StringToNumber;

TEST(NumberToString, WritesFifteenSignificantDigitsAndExponentsLikeThePlayer) {
    struct Case {
        double n;
        const char* text;
    };
    // Digits are cut to fifteen significant places and then rounded. For example, 1.0/3 prints
    // fifteen 3s after "0.", and 2.0/3 ends in a rounded-up 7. Exponent form starts when the
    // integer part needs sixteen digits: 123456789012345 stays plain but 1e15 does not. At the
    // small end, 0.00001 stays plain while 0.000001 becomes "1e-6". Negative zero prints like
    // zero.
    for (auto [n, text] : std::vector<Case>{{0, "0"},
                                            {-0.0, "0"},
                                            {1, "1"},
                                            {-2.5, "-2.5"},
                                            {0.1 + 0.2, "0.3"},
                                            {1.0 / 3, "0.333333333333333"},
                                            {2.0 / 3, "0.666666666666667"},
                                            {123456789012345, "123456789012345"},
                                            {1e15, "1e+15"},
                                            {1.5e20, "1.5e+20"},
                                            {123456789012345678.0, "1.23456789012346e+17"},
                                            {0.00001, "0.00001"},
                                            {0.000001, "1e-6"},
                                            {-1.25e-7, "-1.25e-7"},
                                            {NAN, "NaN"},
                                            {INFINITY, "Infinity"},
                                            {-INFINITY, "-Infinity"},
                                            {4294967296.0, "4294967296"},
                                            // the 15th digit rounds half up on the exact value
                                            {4096.000244140625, "4096.00024414063"},
                                            {-4096.000244140625, "-4096.00024414063"},
                                            {2.384185791015625e-7, "2.38418579101563e-7"},
                                            {9.999999999999995e14, "1e+15"},
                                            {0.8414709848078965, "0.841470984807897"},
                                            {0.001234567891234565, "0.00123456789123457"},
                                            {0.001244567891234565, "0.00124456789123456"},
                                            {1.234567891234565e308, "1.23456789123456e+308"},
                                            {5e-324, "4.94065645841247e-324"}}) {
        // The expected text is streamed with the failure, so a failing row is easy to identify
        // among the many cases.
        EXPECT_EQ(NumberToString(n), text) << "for " << text;
    }
}

TEST(StringToNumber, ReadsTextByTheVersionsRules) {
    struct Case {
        const char* text;
        int version;
        double n;
    };
    // Under version 6, hex is read after "0x" with an optional sign after the prefix, so "0x-10"
    // gives -16. A leading 0 reads as octal ("010" gives 8) unless white space comes first (" 010"
    // gives 10). A digit outside octal range falls back to decimal, so "018" gives 18. Version 5
    // has no octal. Version 4 reads a leading number and ignores the rest: "100ABC" gives 100, and
    // text with no number gives 0 instead of NaN.
    for (auto [text, version, n] : std::vector<Case>{{"12", 6, 12},
                                                     {" \r\n-3.5", 6, -3.5},
                                                     {"1e3", 6, 1000},
                                                     {"0x1F", 6, 31},
                                                     {"0x-10", 6, -16},
                                                     {" 010", 6, 10},
                                                     {".5", 6, 0.5},
                                                     {"010", 6, 8},
                                                     {"018", 6, 18},
                                                     {"010", 5, 10},
                                                     {"100ABC", 4, 100},
                                                     {"abc", 4, 0},
                                                     {"0x10", 4, 0},
                                                     {"", 4, 0}}) {
        // EXPECT_EQ on doubles is exact. None of these rows expects NaN, because NaN never
        // compares equal; those inputs are kept in the second table.
        EXPECT_EQ(StringToNumber(text, version), n) << text << " v" << version;
    }
    // Under versions 5 and 6, text that does not read fully as a number gives NaN. This includes
    // trailing white space, a bare "e" or "0x", a doubled sign, and the word "Infinity". A hex
    // prefix is refused under version 5, after a leading sign, or after leading white space.
    for (auto [text, version] : std::vector<std::pair<const char*, int>>{{"", 6},
                                                                         {"abc", 6},
                                                                         {"12px", 6},
                                                                         {"\r12\r", 6},  // white space after
                                                                         {"  5  ", 5},
                                                                         {"1e", 6},
                                                                         {"0x", 6},
                                                                         {"--1", 6},
                                                                         {"Infinity", 6},
                                                                         {"0x10", 5},
                                                                         {"-0x10", 6},
                                                                         {" 0x10", 6},
                                                                         {"", 5}}) {
        EXPECT_TRUE(std::isnan(StringToNumber(text, version))) << text << " v" << version;
    }
}

// An empty subclass gives the fixture-based tests below their own suite name.
class ConversionTest : public VmFixture {};

// undefined prints as "" before version 7 and "undefined" from 7 on; trace always
// writes "undefined" for the value itself.
TEST_F(ConversionTest, UndefinedTextDependsOnVersion) {
    struct Case {
        int version;
        const char* concat;
    };
    // Each row runs two scripts: "[" + undefined + "]" built with Add2, and a Trace of undefined
    // itself. Only the concatenated line changes with the version.
    for (auto [version, concat] : std::vector<Case>{{6, "[]"}, {7, "[undefined]"}}) {
        SetVersion(version);
        A a;
        a.Push({"["}).Push({A::Undefined{}}).Action(Op::Add2).Push({"]"}).Action(Op::Add2).Action(Op::Trace);
        a.Push({A::Undefined{}}).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{concat, "undefined"})) << version;
    }
}

TEST_F(ConversionTest, UndefinedIsZeroBeforeVersion7AndNaNFrom7) {
    // Add2 with undefined and 1: under version 6 undefined reads as 0, giving 1; under version 7
    // it reads as NaN, which spreads to the sum.
    for (auto [version, text] : std::vector<std::pair<int, std::string>>{{6, "1"}, {7, "NaN"}}) {
        SetVersion(version);
        A a;
        a.Push({A::Undefined{}, 1}).Action(Op::Add2).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), text) << version;
    }
}

TEST_F(ConversionTest, StringTruthDependsOnVersion) {
    // Before version 7 a string is true when it reads as a non-zero number.
    struct Case {
        int version;
        const char* text;
        const char* truth;
    };
    // Two Nots turn the string into its boolean, so Trace shows the truth value itself. Under
    // version 7 only the empty string is false, so "0" and "abc" are both true.
    for (auto [version, text, truth] : std::vector<Case>{{6, "abc", "false"},
                                                         {6, "2", "true"},
                                                         {6, "0", "false"},
                                                         {7, "abc", "true"},
                                                         {7, "0", "true"},
                                                         {7, "", "false"}}) {
        SetVersion(version);
        A a;
        a.Push({text}).Action(Op::Not).Action(Op::Not).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), truth) << version << " " << text;
    }
}

TEST_F(ConversionTest, Version4ComparisonsPushNumbers) {
    // Under version 4, Less leaves the number 1 rather than true for 1 < 2. Division by zero
    // traces "#ERROR#" instead of Infinity.
    SetVersion(4);
    A a;
    a.Push({1, 2}).Action(Op::Less).Action(Op::Trace);
    a.Push({5, 0}).Action(Op::Divide).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"1", "#ERROR#"}));
}

TEST_F(ConversionTest, ObjectsConvertThroughValueOfAndToString) {
    // o = {valueOf: function() { return 41; }}; trace(o + 1); trace(String(o))
    A valueOf;
    valueOf.Push({41}).Action(Op::Return);
    A a;
    // The stack holds "o", then the pair "valueOf" and the function, then the count 1. InitObject
    // builds { valueOf: f } from that pair, and SetVariable stores it under the name "o", which is
    // still waiting beneath.
    a.Push({"o", "valueOf"})
        .DefineFunction("", {}, valueOf)
        .Push({1})
        .Action(Op::InitObject)
        .Action(Op::SetVariable);
    // Add2 with a number asks valueOf, so 41 + 1 traces "42". String(o) asks for text instead and
    // gets the default object text, since only valueOf was replaced.
    a.Push({"o"}).Action(Op::GetVariable).Push({1}).Action(Op::Add2).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({1, "String"}).Action(Op::CallFunction).Action(Op::Trace);
    // new Object() with no arguments also traces the default text, as a reference for the line
    // before.
    a.Push({0, "Object"}).Action(Op::NewObject).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"42", "[object Object]", "[object Object]"}));
}

TEST_F(ConversionTest, AnObjectThatStaysAnObjectConvertsAgainByTheOtherSide) {
    // o.valueOf and o.toString trace and return o. With a text on the other side the
    // object is then asked for its text; with a number, for its number again.
    A valueOf, toString;
    valueOf.Trace("valueOf").Push({"this"}).Action(Op::GetVariable).Action(Op::Return);
    toString.Trace("toString").Push({"this"}).Action(Op::GetVariable).Action(Op::Return);
    A a;
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"valueOf"})
        .DefineFunction("", {}, valueOf)
        .Action(Op::SetMember);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"toString"})
        .DefineFunction("", {}, toString)
        .Action(Op::SetMember);
    // Trace of "" + o: valueOf runs first and returns o, which is still an object. Because the
    // other side is text, toString runs next, and it also returns o, so the type name "[type
    // Object]" is the result. With 1 on the other side, valueOf runs twice and the sum is NaN.
    a.Push({""}).Push({"o"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({1}).Action(Op::Add2).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"valueOf", "toString", "[type Object]", "valueOf", "valueOf",
                                                "NaN"}));
}

// o.toString returns each value in turn: only a text counts; anything else (a number,
// a boolean, null, the object itself) makes the type name.
TEST_F(ConversionTest, TextOfAnObjectIsWhatItsToStringGivesWhenThatIsText) {
    struct Case {
        A::PushValue result;
        // When this is set, the text "this" is pushed and GetVariable replaces it with the object,
        // so toString returns its own object.
        bool variable;  // push the value of the variable named `result`
        const char* text;
    };
    // Each row makes a new toString and a new object. Only the "abc" row yields the returned
    // value; every other kind of result falls back to the type name.
    for (const auto& c : std::vector<Case>{{"abc", false, "abc"},
                                           {5, false, "[type Object]"},
                                           {true, false, "[type Object]"},
                                           {A::Null{}, false, "[type Object]"},
                                           {"this", true, "[type Object]"}}) {
        A toString;
        toString.Push({c.result});
        if (c.variable) toString.Action(Op::GetVariable);
        toString.Action(Op::Return);
        A a;
        a.Push({"o", "toString"}).DefineFunction("", {}, toString).Push({1}).Action(Op::InitObject);
        a.Action(Op::SetVariable);
        a.Push({"o"}).Action(Op::GetVariable).Push({1, "String"}).Action(Op::CallFunction).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.text);
    }
}

// A toString that converts its own object again recurses until the call levels are
// nearly spent; the innermost conversion gives the type name, which every level then
// returns, and the script goes on. Through String() (a built-in call between) and
// through "" + this (none).
TEST_F(ConversionTest, AToStringThatConvertsItsOwnObjectEndsInTheTypeName) {
    A viaString;  // return String(this);
    viaString.Push({"this"}).Action(Op::GetVariable).Push({1, "String"}).Action(Op::CallFunction);
    viaString.Action(Op::Return);
    A viaAdd;  // return "" + this;
    viaAdd.Push({""}).Push({"this"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Return);
    // The same script runs once with each toString body. After the recursion ends, "after" must
    // still be traced, which shows the script went on running.
    for (const A* toString : {&viaString, &viaAdd}) {
        A a;
        a.Push({"o", "toString"}).DefineFunction("", {}, *toString).Push({1}).Action(Op::InitObject);
        a.Action(Op::SetVariable);
        a.Push({"o"}).Action(Op::GetVariable).Action(Op::Trace).Trace("after");
        EXPECT_EQ(Run(a), (std::vector<std::string>{"[type Object]", "after"}));
    }
}

// A String object converts to its own text even when it has a toString of its own:
// concat and an array's join show it so.
TEST_F(ConversionTest, StringObjectsConvertToTheirTextWithoutTheirToString) {
    A toString;  // function () { trace("called"); return "other"; }
    toString.Trace("called").Push({"other"}).Action(Op::Return);
    A a;
    // Stack order for NewObject is the variable name, then the argument "text", the count 1 and
    // the class "String". The result is the object new String("text"), stored as s.
    a.Push({"s", "text", 1, "String"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"s"}).Action(Op::GetVariable).Push({"toString"}).DefineFunction("", {}, toString);
    a.Action(Op::SetMember);
    // s.concat(s) passes one argument, s itself. The traced "texttext" has no "called" before it,
    // so neither side went through the replaced toString.
    a.Push({"s"}).Action(Op::GetVariable).Push({1, "s"}).Action(Op::GetVariable).Push({"concat"});
    a.Action(Op::CallMethod).Action(Op::Trace);
    // An array [s] traces as its join, and the element reads as "text" without calling the
    // replaced toString either.
    a.Push({"s"}).Action(Op::GetVariable).Push({1}).Action(Op::InitArray).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"texttext", "text"}));
}

// Less2 and Greater: the empty text is above every other text; an object whose valueOf
// gives an object makes the comparison false, not undefined.
TEST_F(ConversionTest, ComparisonsOfTextsAndObjects) {
    struct Case {
        A::PushValue left, right;
        Op op;
        const char* result;
    };
    // Among texts, "" is above every other text, so "" < "a" is false and "a" < "" is true, while
    // "a" < "b" still follows character order. The last two rows compare against the object o,
    // which was made with no members.
    for (const auto& c : std::vector<Case>{{"", "a", Op::Less2, "false"},
                                           {"a", "", Op::Less2, "true"},
                                           {"", "a", Op::Greater, "true"},
                                           {"a", "b", Op::Less2, "true"},
                                           {"", "", Op::Less2, "false"},
                                           {A::Undefined{}, "o", Op::Less2, "false"},
                                           {1, "o", Op::Greater, "false"}}) {
        A a;
        a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        // A side given as the text "o" is read as the variable o, so no row can compare against
        // the literal text "o".
        a.Push({c.left});
        if (std::holds_alternative<const char*>(c.left) && std::string(std::get<const char*>(c.left)) == "o")
            a.Action(Op::GetVariable);
        a.Push({c.right});
        if (std::holds_alternative<const char*>(c.right) &&
            std::string(std::get<const char*>(c.right)) == "o")
            a.Action(Op::GetVariable);
        a.Action(c.op).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result);
    }
}

// An object without valueOf (Object() called as a function makes one with no
// prototype) equals undefined and null; an ordinary object and a clip do not.
TEST_F(ConversionTest, AnObjectWithoutValueOfEqualsUndefined) {
    using A = ActionAssembler;
    ActionAssembler a;
    // Pushing "bare", then count 0 and "Object", makes CallFunction run Object() with no
    // arguments; SetVariable stores the result under "bare". The next line makes a new Object()
    // for "plain" the same way.
    a.Push({"bare", 0, "Object"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({"plain", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    // Each name traces three lines: == undefined, null ==, and == 0. That gives nine lines: true,
    // true, false for bare, and false for all three checks on plain and on _root.
    for (const char* name : {"bare", "plain", "_root"}) {
        a.Push({name}).Action(Op::GetVariable).Push({A::Undefined{}}).Action(Op::Equals2).Action(Op::Trace);
        a.Push({A::Null{}}).Push({name}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
        a.Push({name}).Action(Op::GetVariable).Push({0}).Action(Op::Equals2).Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "true", "false", "false", "false", "false", "false",
                                                "false", "false"}));
}

// Operators ask their operands for numbers in a fixed order, seen in valueOf calls:
// Add2, Multiply and Subtract the right operand first.
TEST_F(ConversionTest, OperatorsConvertTheRightOperandFirst) {
    A a;
    // Both objects get a valueOf that traces its own name and returns 2. The trace order therefore
    // shows which operand each operator converted first.
    for (const char* name : {"l", "r"}) {
        A valueOf;
        valueOf.Trace(name).Push({2}).Action(Op::Return);
        a.Push({name, "valueOf"}).DefineFunction("", {}, valueOf).Push({1}).Action(Op::InitObject);
        a.Action(Op::SetVariable);
    }
    // The results follow from 2 and 2: 4 for Add2, 4 for Multiply and 0 for Subtract. Each result
    // is preceded by "r" and then "l".
    for (Op op : {Op::Add2, Op::Multiply, Op::Subtract}) {
        a.Push({"l"})
            .Action(Op::GetVariable)
            .Push({"r"})
            .Action(Op::GetVariable)
            .Action(op)
            .Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"r", "l", "4", "r", "l", "4", "r", "l", "0"}));
}

TEST(ParseFloatText, ReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        double n;
    };
    // White space before the number is skipped and anything after it is ignored. "-034.1+e20"
    // gives -34.1: the leading zero stays decimal, and "+e20" ends the number. An exponent with no
    // digits, as in "10e-", is dropped. The exponent 4294967297 wraps to 1, so "1e4294967297" is
    // 1e1, that is 10. ".2E20E1" gives 0.2e20 = 2e19, and the second "E" ends the number.
    for (auto [text, n] : std::vector<Case>{{" \t12.5xyz", 12.5},
                                            {"1.2345.678", 1.2345678},  // a second "." is passed over
                                            {"1.2345.6e50", 1.23456},   // and no exponent follows it
                                            {".2E20E1", 2e19},
                                            {"1e4294967297", 10},  // the exponent wraps at 32 bits
                                            {"10e-", 10},
                                            {"-034.1+e20", -34.1},
                                            {"9e99999", INFINITY}}) {
        // EXPECT_DOUBLE_EQ allows a few units of rounding. The digit-by-digit fraction need not
        // land on the correctly rounded double, so the table rows are checked this loosely.
        EXPECT_DOUBLE_EQ(flash::avm1::ParseFloatText(text), n) << text;
    }
    // The fraction adds each digit over its power of ten, as the player does.
    EXPECT_EQ(flash::avm1::ParseFloatText(".1499999"), 0.14999990000000005);
    // Input with no digit where a number must start gives NaN: empty text, a leading "e", a word,
    // or a sign or point alone.
    for (const char* text : {"", "e10", "Infinity", "-.", "+"})
        EXPECT_TRUE(std::isnan(flash::avm1::ParseFloatText(text))) << text;
}
