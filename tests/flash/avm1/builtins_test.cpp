/*
 * Checks how the built-in Array, String, Number, Boolean and Math objects, the global functions,
 * AsBroadcaster and LoadVars behave for scripts. Each test assembles actions and compares the
 * trace lines the VM fixture collects. Eval wraps one value-producing build in a Trace and returns
 * its single line. CallOn pushes a method call in the order CallMethod pops it. Several tests run
 * a setup program and then case programs that read the variables it left, so setup runs again
 * before each case whose method changes them.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/flash/avm1/vm_fixture.h"

class BuiltinsTest : public VmFixture {
protected:
    // Evaluates one expression given as actions that leave a value, and traces it.
    std::string Eval(const std::function<void(ActionAssembler&)>& build) {
        A a;
        build(a);
        a.Action(Op::Trace);
        return RunOne(a);
    }
    // target.method(args...) with target a variable name.
    static void CallOn(A& a, const std::string& target, const std::string& method,
                       std::vector<A::PushValue> args) {
        // Arguments go on last first, so the first one sits just under the count, where CallMethod
        // pops it first. For example, CallOn(a, "s", "indexOf", {"o", 5}) pushes 5, "o", 2, "s".
        std::vector<A::PushValue> pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back(target);
        // GetVariable turns the target name into the object, and the method name goes on top for
        // CallMethod.
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod);
    }
};

TEST_F(BuiltinsTest, ArrayMethods) {
    A setup;
    // InitArray pops the count, then the elements from the top, so "a" comes first and arr is
    // a,b,c. StackSwap puts the name under the array, where SetVariable needs it.
    setup.Push({"c", "b", "a", 3})
        .Action(Op::InitArray)
        .Push({"arr"})
        .Action(Op::StackSwap)
        .Action(Op::SetVariable);
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        const char* result;
        const char* after;
    };
    // splice(1, -1) removes nothing and answers undefined. slice(-2, -1) counts from the end and
    // gives b. Each case gets a fresh arr, since push, pop, shift, unshift, splice and reverse
    // change it.
    for (const auto& c : std::vector<Case>{{"push", {"d"}, "4", "a,b,c,d"},
                                           {"pop", {}, "c", "a,b"},
                                           {"shift", {}, "a", "b,c"},
                                           {"unshift", {"z"}, "4", "z,a,b,c"},
                                           {"slice", {1}, "b,c", "a,b,c"},
                                           {"slice", {-2, -1}, "b", "a,b,c"},
                                           {"splice", {1, 1, "x", "y"}, "b", "a,x,y,c"},
                                           {"splice", {1, -1}, "undefined", "a,b,c"},
                                           {"join", {"-"}, "a-b-c", "a,b,c"},
                                           {"reverse", {}, "c,b,a", "c,b,a"},
                                           {"concat", {"d"}, "a,b,c,d", "a,b,c"},
                                           {"toString", {}, "a,b,c", "a,b,c"}}) {
        Run(setup);
        A a;
        CallOn(a, "arr", c.method, c.args);
        a.Action(Op::Trace).Push({"arr"}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.result, c.after})) << c.method;
    }
}

TEST_F(BuiltinsTest, ArraySortOrdersAndOptions) {
    A setup;
    // Popped after the count 5, the elements give arr = B,b,100,20,3. With no options they sort as
    // text, so 100 comes before 20 and 3, and B before b.
    setup.Push({"arr", 3, 20, 100, "b", "B", 5}).Action(Op::InitArray).Action(Op::SetVariable);
    struct Case {
        std::vector<A::PushValue> args;
        const char* result;
    };
    // The option bits used here are 1 case-insensitive, 2 descending, 8 indices and 16 numeric.
    // With 8, the answer lists original indices: 100 at index 2 comes first and b at index 1 comes
    // last, giving 2,3,4,0,1.
    for (const auto& c : std::vector<Case>{{{}, "100,20,3,B,b"},
                                           // CASEINSENSITIVE | DESCENDING: the ascending order read backwards
                                           {{1 | 2}, "b,B,3,20,100"},
                                           {{8}, "2,3,4,0,1"},  // RETURNINDEXEDARRAY: arr is B,b,100,20,3
                                           // undefined, null or a boolean first sorts nothing
                                           {{A::Undefined{}}, "undefined"},
                                           {{true, 0}, "undefined"},
                                           {{A::Null{}, 0}, "undefined"},
                                           // a number first is the options unless a second
                                           // argument gives them
                                           {{2, A::Undefined{}}, "b,B,3,20,100"},
                                           {{1, 8}, "2,3,4,0,1"}}) {
        Run(setup);
        A a;
        CallOn(a, "arr", "sort", c.args);
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result);
    }
    A numeric;
    // By the same pop order n is [20, 100, 3]. Option 16 sorts them as numbers, 3,20,100, where
    // text order would give 100,20,3.
    numeric.Push({"n", 3, 100, 20, 3}).Action(Op::InitArray).Action(Op::SetVariable);
    numeric.Push({16, 1, "n"})
        .Action(Op::GetVariable)
        .Push({"sort"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    EXPECT_EQ(RunOne(numeric), "3,20,100");
    // A compare function.
    A cmp;
    // Subtract pushes the lower operand minus the top one. With a on top this returns b - a, which
    // is positive when b is larger, so the largest sorts first.
    cmp.Push({"b"})
        .Action(Op::GetVariable)
        .Push({"a"})
        .Action(Op::GetVariable)
        .Action(Op::Subtract)
        .Action(Op::Return);
    A a;
    // nums is [1, 30, 2], and desc sorts it to 30,2,1.
    a.Push({"nums", 2, 30, 1, 3}).Action(Op::InitArray).Action(Op::SetVariable);
    a.DefineFunction("desc", {"a", "b"}, cmp);
    a.Push({"desc"}).Action(Op::GetVariable);
    a.Push({1, "nums"}).Action(Op::GetVariable).Push({"sort"}).Action(Op::CallMethod).Action(Op::Trace);
    EXPECT_EQ(RunOne(a), "30,2,1");
}

// The sort takes each range's first element as the pivot and asks compare(pivot, x):
// the calls are part of what a movie sees, so each case lists them in order.
TEST_F(BuiltinsTest, ArraySortCallsCompareInItsOrder) {
    // logged(a, b): log += a + ":" + b + " "; return a - b
    A logged;
    // The first "log" stays below as the name for SetVariable, and the second is read. Add2 joins
    // the text pieces.
    logged.Push({"log", "log"}).Action(Op::GetVariable).Push({"a"}).Action(Op::GetVariable).Action(Op::Add2);
    logged.Push({":"}).Action(Op::Add2).Push({"b"}).Action(Op::GetVariable).Action(Op::Add2);
    logged.Push({" "}).Action(Op::Add2).Action(Op::SetVariable);
    logged.Push({"a"}).Action(Op::GetVariable).Push({"b"}).Action(Op::GetVariable).Action(Op::Subtract);
    logged.Action(Op::Return);
    struct Case {
        std::vector<int> elements;
        int options;
        const char* calls;
        const char* sorted;
    };
    // With 3,1,2 the pivot 3 is compared with 1 and then 2 before anything else, as the log's
    // leading 3:1 3:2 shows.
    for (const auto& c : std::vector<Case>{
             {{3, 1, 2}, 0, "3:1 3:2 2:1 ", "1,2,3"},
             {{1, 2, 3}, 0, "1:2 1:3 1:2 2:3 ", "1,2,3"},
             {{2, 2, 1}, 0, "2:2 2:1 2:1 2:2 2:1 ", "1,2,2"},
             {{5, 1, 4, 2, 3}, 0, "5:1 5:4 5:2 5:3 3:1 3:4 3:2 3:2 3:4 3:2 2:1 ", "1,2,3,4,5"},
             {{4, 3, 2, 1}, 0, "4:3 4:2 4:1 1:3 1:2 1:3 3:2 ", "1,2,3,4"},
             // DESCENDING asks the same questions and reads the answer backwards.
             {{3, 1, 2}, 2, "3:1 3:2 2:1 ", "3,2,1"},
         }) {
        A a;
        a.DefineFunction("logged", {"a", "b"}, logged);
        a.Push({"log", ""}).Action(Op::SetVariable);
        std::vector<A::PushValue> arr{"arr"};
        // Elements go on last first, so the first lands just under the count, as InitArray needs.
        for (auto it = c.elements.rbegin(); it != c.elements.rend(); ++it) arr.push_back(*it);
        arr.push_back(static_cast<int32_t>(c.elements.size()));
        a.Push(arr).Action(Op::InitArray).Action(Op::SetVariable);
        // The options go on first, so the call is sort(logged, options).
        a.Push({c.options, "logged"}).Action(Op::GetVariable);
        a.Push({2, "arr"}).Action(Op::GetVariable).Push({"sort"}).Action(Op::CallMethod).Action(Op::Trace);
        a.Push({"log"}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.sorted, c.calls})) << c.sorted << " from " << c.calls;
    }
}

// A compare function that contradicts itself or changes the array still lets the sort end.
TEST_F(BuiltinsTest, ArraySortSurvivesUnrulyCompareFunctions) {
    // flip(a, b): answers -1, 1, -1, ... whatever it is given, so the pivot is never
    // sure of a pair and each pass would swap the same two elements again.
    A flip;
    // n counts the calls, and the answer is 1 - (n % 2) * 2. The first call gives -1, the second
    // 1, and so on.
    flip.Push({"n", "n"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    flip.Push({1, "n"}).Action(Op::GetVariable).Push({2}).Action(Op::Modulo).Push({2}).Action(Op::Multiply);
    flip.Action(Op::Subtract).Action(Op::Return);
    // shrink(a, b): arr.length = 0; return a - b
    A shrink;
    // Each compare call empties arr; the sort goes on with the elements it had already read.
    shrink.Push({"arr"}).Action(Op::GetVariable).Push({"length", 0}).Action(Op::SetMember);
    shrink.Push({"a"}).Action(Op::GetVariable).Push({"b"}).Action(Op::GetVariable).Action(Op::Subtract);
    shrink.Action(Op::Return);

    A a;
    a.DefineFunction("flip", {"a", "b"}, flip);
    a.DefineFunction("shrink", {"a", "b"}, shrink);
    a.Push({"n", 0}).Action(Op::SetVariable);
    // arr is [1, 2, 3, 4, 5].
    a.Push({"arr", 5, 4, 3, 2, 1, 5}).Action(Op::InitArray).Action(Op::SetVariable);
    a.Push({"flip"}).Action(Op::GetVariable).Push({1, "arr"}).Action(Op::GetVariable);
    a.Push({"sort"}).Action(Op::CallMethod).Action(Op::Trace);
    // n < 100 shows flip was called fewer than 100 times, so the sort ended.
    a.Push({"n"}).Action(Op::GetVariable).Push({100}).Action(Op::Less2).Action(Op::Trace);
    // The sort writes back only the places it moved: 1 and 5 stay where they were, and
    // with the array emptied those places are holes.
    a.Push({"arr", 6, 7, 5, 3, 2, 4, 1, 7}).Action(Op::InitArray).Action(Op::SetVariable);
    a.Push({"shrink"}).Action(Op::GetVariable).Push({1, "arr"}).Action(Op::GetVariable);
    a.Push({"sort"}).Action(Op::CallMethod).Action(Op::Trace);
    auto traces = Run(a);
    ASSERT_EQ(traces.size(), 3u);
    std::string flipped = traces[0];
    // Sorting the characters of the traced list puts its four commas first, so any order of 1 to 5
    // gives ",,,,12345".
    std::sort(flipped.begin(), flipped.end());
    EXPECT_EQ(flipped, ",,,,12345") << traces[0];  // the same five elements
    EXPECT_EQ(traces[1], "true");                  // and few calls
    EXPECT_EQ(traces[2], "undefined,2,3,4,undefined,6,7");
}

TEST_F(BuiltinsTest, ArrayConstructorAndLength) {
    // One number is a length: its fraction is dropped, and a negative one gives none.
    const std::pair<A::PushValue, const char*> lengths[] = {{3, "3"}, {3.6, "3"}, {-4, "0"}, {-0.5, "0"}};
    for (const auto& [given, length] : lengths) {
        EXPECT_EQ(
            Eval([&](A& a) {
                a.Push({given, 1, "Array"}).Action(Op::NewObject).Push({"length"}).Action(Op::GetMember);
            }),
            length)
            << length;
    }
    // new Array("x", "y"): with two arguments these are elements, not a length.
    EXPECT_EQ(Eval([](A& a) { a.Push({"y", "x", 2, "Array"}).Action(Op::NewObject); }), "x,y");
    A a;
    a.Push({"arr", 0, "Array"}).Action(Op::NewObject).Action(Op::SetVariable);
    // Writing index "4" on an empty array makes its length 5.
    a.Push({"arr"}).Action(Op::GetVariable).Push({"4", "e"}).Action(Op::SetMember);
    a.Push({"arr.length"}).Action(Op::GetVariable).Action(Op::Trace);
    // Length 1 keeps only index 0, which was never set, so the array traces as undefined.
    a.Push({"arr"}).Action(Op::GetVariable).Push({"length", 1}).Action(Op::SetMember);
    a.Push({"arr"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"5", "undefined"}));
}

TEST_F(BuiltinsTest, StringMethods) {
    A setup;
    setup.Push({"s", "Hello, World"}).Action(Op::SetVariable);
    Run(setup);
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // substring(5, 0) swaps its bounds when the first is larger, which gives Hello. split's answer
    // is an array, traced with commas.
    for (const auto& c : std::vector<Case>{{"charAt", {4}, "o"},
                                           {"charCodeAt", {0}, "72"},
                                           {"indexOf", {"o"}, "4"},
                                           {"indexOf", {"o", 5}, "8"},
                                           {"lastIndexOf", {"o"}, "8"},
                                           {"indexOf", {"z"}, "-1"},
                                           {"substr", {7, 3}, "Wor"},
                                           {"substr", {-5}, "World"},
                                           {"substring", {5, 0}, "Hello"},
                                           {"slice", {-5, -1}, "Worl"},
                                           {"toUpperCase", {}, "HELLO, WORLD"},
                                           {"toLowerCase", {}, "hello, world"},
                                           {"split", {", "}, "Hello,World"},
                                           {"concat", {"!", 1}, "Hello, World!1"}}) {
        A a;
        CallOn(a, "s", c.method, c.args);
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.method;
    }
    EXPECT_EQ(Eval([](A& a) { a.Push({"s.length"}).Action(Op::GetVariable); }), "12");
}

// substr with a negative count counts back from the length, and gives nothing when the
// piece would then reach the end; substring gives nothing from a start past the end.
// Both read the infinities and NaN as 0.
TEST_F(BuiltinsTest, SubstrAndSubstringEdgeRanges) {
    A setup;
    setup.Push({"s", "ABCDEF"}).Action(Op::SetVariable);
    Run(setup);
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // On ABCDEF, of length 6: in substr(0, -5) the count becomes 6 - 5 = 1, which gives A.
    // substr(-10, -4) starts at 0 with count 2, which gives AB. substring(5, -5) reads -5 as 0 and
    // swaps the bounds to (0, 5).
    for (const auto& c : std::vector<Case>{{"substr", {0, -5}, "A"},
                                           {"substr", {0, -1}, "ABCDE"},
                                           {"substr", {-10, -4}, "AB"},
                                           {"substr", {2, -3}, "CDE"},
                                           {"substr", {2, -2}, ""},
                                           {"substr", {-2, -5}, "E"},
                                           {"substr", {-2, -4}, ""},
                                           {"substr", {0, -6}, ""},
                                           {"substr", {2, 9}, "CDEF"},
                                           {"substring", {6, -5}, ""},
                                           {"substring", {7, 2}, ""},
                                           {"substring", {5, -5}, "ABCDE"},
                                           {"substring", {4, 1}, "BCD"},
                                           {"substr", {2, INFINITY}, ""},
                                           {"substr", {INFINITY, -2}, "ABCD"},
                                           {"substring", {3, INFINITY}, "ABC"},
                                           {"substring", {NAN, 2}, "AB"}}) {
        A a;
        CallOn(a, "s", c.method, c.args);
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.method << " giving " << c.result;
    }
    EXPECT_EQ(Eval([](A& a) {
                  // Arguments go on last first, so this is fromCharCode(65, 66).
                  a.Push({66, 65, 2, "String"})
                      .Action(Op::GetVariable)
                      .Push({"fromCharCode"})
                      .Action(Op::CallMethod);
              }),
              "AB");
    // The substring action too: from the first character, none.
    A extract;
    // StringExtract pops the count, then the index, then the text. Here that is count Infinity,
    // read as 0, from index 1.
    extract.Push({"ABCDEF", 1, INFINITY}).Action(Op::StringExtract).Action(Op::Trace);
    EXPECT_EQ(RunOne(extract), "");
}

TEST_F(BuiltinsTest, StringsCountUtf16Units) {
    // "a😀b": the emoji is two units, its surrogates, from version 6 on.
    A setup;
    setup
        .Push({"s",
               "a\xF0\x9F\x98\x80"
               "b"})
        .Action(Op::SetVariable);
    Run(setup);
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // Indices 1 and 2 hold the two surrogates, 55357 and 56832. So b is at index 3, and substr(1,
    // 2) takes the pair whole.
    for (const auto& c : std::vector<Case>{{"charCodeAt", {1}, "55357"},
                                           {"charCodeAt", {2}, "56832"},
                                           {"charCodeAt", {3}, "98"},
                                           {"substr", {1, 2}, "\xF0\x9F\x98\x80"},
                                           {"substr", {3}, "b"},
                                           {"charAt", {1}, "\xED\xA0\xBD"},
                                           {"indexOf", {"b"}, "3"},
                                           {"split",
                                            {""},
                                            "a,\xED\xA0\xBD,\xED\xB8\x80"
                                            ",b"}}) {
        A a;
        CallOn(a, "s", c.method, c.args);
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.method;
    }
    EXPECT_EQ(Eval([](A& a) { a.Push({"s.length"}).Action(Op::GetVariable); }), "4");
    // fromCharCode joins a surrogate pair into its character.
    EXPECT_EQ(Eval([](A& a) {
                  // This is fromCharCode(0xD83D, 0xDE00), that is 55357 and 56832, the two units
                  // charCodeAt read above.
                  a.Push({0xDE00, 0xD83D, 2, "String"})
                      .Action(Op::GetVariable)
                      .Push({"fromCharCode"})
                      .Action(Op::CallMethod);
              }),
              "\xF0\x9F\x98\x80");
}

TEST_F(BuiltinsTest, ArraySortOnFieldsAndOptions) {
    // items: {n: 2, s: "b"}, {n: 10, s: "a"}, {n: 2, s: "a"} (InitArray takes the last pushed first)
    A setup;
    setup.Push({"items"});
    // InitObject pops the count 2, then a value and its name for each property.
    for (auto [n, s] : std::vector<std::pair<int, const char*>>{{2, "a"}, {10, "a"}, {2, "b"}})
        setup.Push({"n", n, "s", s, 2}).Action(Op::InitObject);
    setup.Push({3}).Action(Op::InitArray).Action(Op::SetVariable);
    struct Case {
        std::vector<A::PushValue> args;
        const char* order;  // the n and s of each item after the sort
    };
    // Traces each item's n and s joined, such as 10a2b2a. Add2 of a number and a text joins them,
    // and StringAdd appends each item after the first.
    auto orderOf = [&]() {
        A a;
        for (int i = 0; i < 3; ++i) {
            std::string item = "items." + std::to_string(i);
            a.Push({item + ".n"}).Action(Op::GetVariable).Push({item + ".s"}).Action(Op::GetVariable);
            a.Action(Op::Add2);
            if (i) a.Action(Op::StringAdd);
        }
        a.Action(Op::Trace);
        return RunOne(a);
    };
    // With no options n sorts as text, so 10 comes first. With 16 it sorts as numbers, putting 10
    // last.
    for (const auto& c : std::vector<Case>{
             {{"n"}, "10a2b2a"}, {{"n", 16}, "2b2a10a"}, {{"n", 18}, "10a2b2a"}, {{"s"}, "2a10a2b"}}) {
        Run(setup);
        A a;
        CallOn(a, "items", "sortOn", c.args);
        a.Action(Op::Pop);
        Run(a);
        EXPECT_EQ(orderOf(), c.order);
    }
    // Numbers, then the text; and the indices instead of a sorted array.
    Run(setup);
    A twoFields;
    // The options pop to [16, 0] and the fields to ["n", "s"]. n is sorted as numbers, and s then
    // orders the two 2s, a before b.
    twoFields.Push({0, 16, 2}).Action(Op::InitArray).Push({"s", "n", 2}).Action(Op::InitArray);
    twoFields.Push({2, "items"})
        .Action(Op::GetVariable)
        .Push({"sortOn"})
        .Action(Op::CallMethod)
        .Action(Op::Pop);
    Run(twoFields);
    EXPECT_EQ(orderOf(), "2a2b10a");
    // Options given as a String object are none: the items are sorted, not indexed.
    Run(setup);
    A stringOptions;
    // A String object holding "8" counts as no options, so the items end in the same text order as
    // the plain "n" case.
    stringOptions.Push({"8", 1, "String"}).Action(Op::NewObject).Push({"n", 2, "items"});
    stringOptions.Action(Op::GetVariable).Push({"sortOn"}).Action(Op::CallMethod).Action(Op::Pop);
    Run(stringOptions);
    EXPECT_EQ(orderOf(), "10a2b2a");
    Run(setup);
    A indexed;
    // 24 is 16 | 8, so the answer is indices in numeric order. Items 0 (2b) and 2 (2a) hold 2, and
    // item 1 holds 10, giving 0,2,1.
    CallOn(indexed, "items", "sortOn", {"n", 24});
    indexed.Action(Op::Trace);
    EXPECT_EQ(RunOne(indexed), "0,2,1");
}

TEST_F(BuiltinsTest, StringCaseFollowsUnicode) {
    struct Case {
        const char* text;
        const char* method;
        const char* result;
    };
    // ß stays as it is in upper case, while ÿ and the Greek and Cyrillic letters change. A closing
    // Σ lowercases to σ.
    for (const auto& c : std::vector<Case>{{"Straße ÿ ωμέγα жук", "toUpperCase", "STRAßE Ÿ ΩΜΈΓΑ ЖУК"},
                                           {"ÄÖÜ ΣΊΣΥΦΟΣ ЖУК Ŵ", "toLowerCase", "äöü σίσυφοσ жук ŵ"}}) {
        A a;
        a.Push({"s", c.text}).Action(Op::SetVariable);
        CallOn(a, "s", c.method, {});
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.method;
    }
}

// Version 5 strings are bytes of Windows-1252: 0x80 is the euro sign.
TEST_F(BuiltinsTest, Version5StringsUseTheCodePage) {
    SetVersion(5);
    A setup;
    setup.Push({"s", "\x80\xE9\x9A!"}).Action(Op::SetVariable);
    Run(setup);
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // charCodeAt answers the Unicode code of the code-page byte, so byte 0x80 gives 8364. length
    // counts bytes.
    for (const auto& c : std::vector<Case>{{"charCodeAt", {0}, "8364"},
                                           {"charCodeAt", {2}, "353"},
                                           {"toUpperCase", {}, "\x80\xC9\x8A!"},
                                           {"length", {}, "4"}}) {
        A a;
        if (c.method == "length") {
            a.Push({"s.length"}).Action(Op::GetVariable);
        } else {
            CallOn(a, "s", c.method, c.args);
        }
        a.Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.method;
    }
    EXPECT_EQ(Eval([](A& a) {
                  // The arguments pop as fromCharCode(0x416, 8364). Each of these codes gives two
                  // bytes, 04 16 and then 20 AC.
                  a.Push({8364, 0x416, 2, "String"})
                      .Action(Op::GetVariable)
                      .Push({"fromCharCode"})
                      .Action(Op::CallMethod);
              }),
              std::string("\x04\x16\x20\xAC"));  // each code's bytes, high then low
    EXPECT_EQ(Eval([](A& a) {
                  // This is fromCharCode(0x80, 0x4100, 66). 0x80 stays one byte and 0x4100 gives
                  // 0x41; the 66 never appears.
                  a.Push({66, 0x4100, 0x80, 3, "String"})
                      .Action(Op::GetVariable)
                      .Push({"fromCharCode"})
                      .Action(Op::CallMethod);
              }),
              std::string("\x80\x41"));  // the low byte 0 ends the text
}

TEST_F(BuiltinsTest, NumberBooleanAndGlobalFunctions) {
    struct Case {
        std::string fn;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // Radix 36 reads "0x100" as 1 * 36 * 36 = 1296, while radix 10 stops at the x and gives 1. A
    // radix of 0 gives NaN. "012" reads as octal 10, but " 012" and "012.5" read as decimal 12.
    // escape also encodes - _ and ., and unescape stops at %00.
    for (const auto& c : std::vector<Case>{{"parseInt", {"42px"}, "42"},
                                           {"parseInt", {"0x1A"}, "26"},
                                           {"parseInt", {"ff", 16}, "255"},
                                           {"parseInt", {"012"}, "10"},
                                           {"parseInt", {"abc"}, "NaN"},
                                           {"parseInt", {"100", 0}, "NaN"},
                                           {"parseInt", {"0x-2"}, "-2"},
                                           {"parseInt", {"0x1A", 10}, "1"},
                                           {"parseInt", {"0x100", 36}, "1296"},
                                           {"parseInt", {"-0x100", 36}, "1540944"},
                                           {"parseInt", {"0x -10"}, "-16"},
                                           {"parseInt", {" 0x2", 16}, "0"},
                                           {"parseInt", {"-0x2"}, "NaN"},
                                           {"parseInt", {" 012"}, "12"},
                                           {"parseInt", {"012.5"}, "12"},
                                           {"parseInt", {}, "undefined"},
                                           {"parseFloat", {"3.5e2x"}, "350"},
                                           {"parseFloat", {"-.5"}, "-0.5"},
                                           {"isNaN", {"abc"}, "true"},
                                           {"isFinite", {"12"}, "true"},
                                           {"escape", {"a b&c"}, "a%20b%26c"},
                                           {"unescape", {"a%20b%26c"}, "a b&c"},
                                           {"escape", {"a-b_c.d"}, "a%2Db%5Fc%2Ed"},
                                           {"unescape", {"a+b%&c%"}, "a bc"},
                                           {"unescape", {"x%00y"}, "x"},
                                           {"Boolean", {}, "undefined"},
                                           {"Number", {"12"}, "12"},
                                           {"String", {12}, "12"},
                                           {"Boolean", {1}, "true"}}) {
        A a;
        // Arguments reverse as in CallOn; CallFunction takes the function's name from the top.
        std::vector<A::PushValue> pushed(c.args.rbegin(), c.args.rend());
        pushed.push_back(static_cast<int32_t>(c.args.size()));
        pushed.push_back(c.fn);
        a.Push(pushed).Action(Op::CallFunction).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.fn;
    }
    EXPECT_EQ(
        Eval([](A& a) {
            // This is new Number(255).toString(16). The 16 and its count 1 are pushed before the
            // object is made, so they wait under it for CallMethod.
            a.Push({16, 1, 255, 1, "Number"}).Action(Op::NewObject).Push({"toString"}).Action(Op::CallMethod);
        }),
        "ff");
    EXPECT_EQ(
        Eval([](A& a) {
            // This is new Boolean(false).toString() with 0 arguments.
            a.Push({0, false, 1, "Boolean"}).Action(Op::NewObject).Push({"toString"}).Action(Op::CallMethod);
        }),
        "false");
}

TEST_F(BuiltinsTest, MathFunctions) {
    struct Case {
        std::string fn;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // max(1, 3, 7) is 3, so its third argument is not looked at. min(1) gives NaN, min() gives
    // Infinity, and round(-2.5) goes up to -2.
    for (const auto& c : std::vector<Case>{{"abs", {-3}, "3"},
                                           {"floor", {-1.5}, "-2"},
                                           {"ceil", {1.2}, "2"},
                                           {"round", {2.5}, "3"},
                                           {"round", {-2.5}, "-2"},
                                           {"max", {1, 7, 3}, "7"},
                                           {"max", {1, 3, 7}, "3"},
                                           {"min", {}, "Infinity"},
                                           {"min", {1}, "NaN"},
                                           {"abs", {}, "NaN"},
                                           {"pow", {2}, "NaN"},
                                           {"pow", {1}, "NaN"},  // a NaN exponent, even on 1
                                           {"pow", {2, 10}, "1024"},
                                           {"sqrt", {16}, "4"},
                                           {"atan2", {0, 1}, "0"}}) {
        A a;
        std::vector<A::PushValue> pushed(c.args.rbegin(), c.args.rend());
        pushed.push_back(static_cast<int32_t>(c.args.size()));
        pushed.push_back("Math");
        // Math is read as a variable, and fn is called as its method.
        a.Push(pushed).Action(Op::GetVariable).Push({c.fn}).Action(Op::CallMethod).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.result) << c.fn;
    }
    EXPECT_EQ(Eval([](A& a) { a.Push({"Math.PI"}).Action(Op::GetVariable); }), "3.14159265358979");
    // random() stays in [0, 1) and random(n) in 0..n-1.
    for (int i = 0; i < 50; ++i) {
        A a;
        // RandomNumber pops 10 and leaves an integer, which must lie from 0 to 9 in each of the 50
        // runs.
        a.Push({10}).Action(Op::RandomNumber).Action(Op::Trace);
        int n = std::stoi(RunOne(a));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 10);
    }
}

TEST_F(BuiltinsTest, AddPropertyCallsGetterAndSetter) {
    A getter, setter;
    // The getter answers "got" whatever was written, so o.p reads got even after the write.
    getter.Push({"got"}).Action(Op::Return);
    setter.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"stored", "v"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    A a;
    a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    // Anonymous functions are pushed as values, setter first. That gives o.addProperty("p",
    // getter, setter), and addProperty answers true.
    a.DefineFunction("", {"v"}, setter).DefineFunction("", {}, getter).Push({"p", 3, "o"});
    a.Action(Op::GetVariable).Push({"addProperty"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p", "written"}).Action(Op::SetMember);
    a.Push({"o.p"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"o.stored"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "got", "written"}));
}

TEST_F(BuiltinsTest, AsBroadcasterSendsToItsListeners) {
    // e = {}; AsBroadcaster.initialize(e); l = {hi: function(x) { trace("hi " + x); }}
    A hi;
    hi.Push({"hi "}).Push({"x"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    A setup;
    // Sets e = {} through InitObject with 0 properties, then calls AsBroadcaster.initialize(e).
    setup.Push({"e", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    setup.Push({"e"}).Action(Op::GetVariable).Push({1, "AsBroadcaster"}).Action(Op::GetVariable);
    setup.Push({"initialize"}).Action(Op::CallMethod).Action(Op::Pop);
    // Sets l = {hi: function}: InitObject pops the count 1, then the value and its name.
    setup.Push({"l", "hi"})
        .DefineFunction("", {"x"}, hi)
        .Push({1})
        .Action(Op::InitObject)
        .Action(Op::SetVariable);
    Run(setup);
    A empty;
    // With no listener, broadcastMessage answers undefined.
    CallOn(empty, "e", "broadcastMessage", {"hi", 1});
    empty.Action(Op::Trace);
    EXPECT_EQ(Run(empty), std::vector<std::string>{"undefined"});
    // Added twice, the listener is there once; after removal nothing is sent.
    for (int i = 0; i < 2; ++i) {
        A add;
        add.Push({"l"}).Action(Op::GetVariable).Push({1, "e"}).Action(Op::GetVariable);
        // addListener answers true both times, yet the send below reaches l only once.
        add.Push({"addListener"}).Action(Op::CallMethod).Action(Op::Trace);
        EXPECT_EQ(Run(add), std::vector<std::string>{"true"});
    }
    A send;
    CallOn(send, "e", "broadcastMessage", {"hi", 2});
    send.Action(Op::Trace);
    // "hi 2" comes from the listener, then true from broadcastMessage.
    EXPECT_EQ(Run(send), (std::vector<std::string>{"hi 2", "true"}));
    A remove;
    for (int i = 0; i < 2; ++i) {
        remove.Push({"l"}).Action(Op::GetVariable).Push({1, "e"}).Action(Op::GetVariable);
        // The first removeListener answers true; the second answers false, since l is already
        // gone.
        remove.Push({"removeListener"}).Action(Op::CallMethod).Action(Op::Trace);
    }
    EXPECT_EQ(Run(remove), (std::vector<std::string>{"true", "false"}));
    // send is run again; with no listener left it answers undefined.
    EXPECT_EQ(Run(send), std::vector<std::string>{"undefined"});
}

// The Function constructor is a global from version 6 on.
TEST_F(BuiltinsTest, FunctionConstructorByVersion) {
    for (int version : {5, 6}) {
        SetVersion(version);
        EXPECT_EQ(Eval([](A& a) { a.Push({"Function"}).Action(Op::GetVariable).Action(Op::TypeOf); }),
                  version == 5 ? "undefined" : "function")
            << version;
    }
}

TEST_F(BuiltinsTest, LoadVarsDecodeAndToString) {
    A a;
    a.Push({"lv", 0, "LoadVars"}).Action(Op::NewObject).Action(Op::SetVariable);
    // The text splits at each & and each pair at its first =. "=skipped" has no name and is
    // dropped, "flag" gets an empty value, and x gets 1=2.
    CallOn(a, "lv", "decode", {"a=b%26c&=skipped&flag&x=1=2"});
    a.Action(Op::Pop);
    for (const char* name : {"a", "flag", "x"}) {
        a.Push({"lv"}).Action(Op::GetVariable).Push({name}).Action(Op::GetMember).Action(Op::Trace);
    }
    CallOn(a, "lv", "toString", {});
    a.Action(Op::Trace);
    // toString lists the names in the opposite order to decoding and encodes & and = inside
    // values, such as b%26c and 1%3D2.
    EXPECT_EQ(Run(a), (std::vector<std::string>{"b&c", "", "1=2", "x=1%3D2&flag=&a=b%26c"}));
}

// decode answers false only when called without an argument; its numbered form,
// ASnative(301, 3), works on a plain object.
TEST_F(BuiltinsTest, LoadVarsDecodeAnswersAndNumberedForm) {
    A a;
    a.Push({"lv", 0, "LoadVars"}).Action(Op::NewObject).Action(Op::SetVariable);
    CallOn(a, "lv", "decode", {"a=b"});
    a.Action(Op::Trace);
    CallOn(a, "lv", "decode", {});
    a.Action(Op::Trace);
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    // Sets o.d = ASnative(301, 3); the name "d" waits under the call's answer for SetMember.
    a.Push({"o"}).Action(Op::GetVariable).Push({"d", 3, 301, 2, "ASnative"}).Action(Op::CallFunction);
    a.Action(Op::SetMember);
    CallOn(a, "o", "d", {"p=q%21"});
    a.Action(Op::Trace);
    CallOn(a, "o", "d", {});
    a.Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p"}).Action(Op::GetMember).Action(Op::Trace);
    // decode with a text answers undefined and without one answers false, on the LoadVars and on
    // plain o alike. o.p then holds q!.
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "false", "undefined", "false", "q!"}));
}

// The early case changes, ASnative(102, 0) and (102, 1), change the letters A to Z
// only, on the text of the object they are called on.
TEST_F(BuiltinsTest, EarlyCaseChangesTouchOnlyAsciiLetters) {
    A a;
    a.Push({"o", "Hello World! \xC3\x84\xC3\xA4!", 1, "String"})
        .Action(Op::NewObject)
        .Action(Op::SetVariable);
    for (int index : {0, 1}) {
        // Sets o.f = ASnative(102, index), and o.f() then runs on o's text: index 0 gives upper
        // case and index 1 lower case.
        a.Push({"o"}).Action(Op::GetVariable).Push({"f", index, 102, 2, "ASnative"}).Action(Op::CallFunction);
        a.Action(Op::SetMember);
        CallOn(a, "o", "f", {});
        a.Action(Op::Trace);
    }
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{"HELLO WORLD! \xC3\x84\xC3\xA4!", "hello world! \xC3\x84\xC3\xA4!"}));
}

// A member of a text is read from an object made by the current _global.String: with
// the built-in one "hello".length is 5; a value that is no function gives undefined.
TEST_F(BuiltinsTest, TextMembersGoThroughTheCurrentStringConstructor) {
    A a;
    a.Push({"hello", "length"}).Action(Op::GetMember).Action(Op::Trace);
    // Sets _global.String to 13, so the next read of "hello".length finds no constructor.
    a.Push({"_global"}).Action(Op::GetVariable).Push({"String", 13}).Action(Op::SetMember);
    a.Push({"hello", "length"}).Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"5", "undefined"}));
}
