// AsSetupError, updateAfterEvent, System.Product and System.security.allowDomain, and
// the fixed parts of the player's Key, Mouse and Selection objects.
#include "tests/flash/avm1/script_objects_fixture.h"

class SystemGlobalsTest : public ScriptObjectsFixture {
protected:
    // _global.Error = function () { trace(arguments.caller == AsSetupError); this.tag = "made"; }
    static void ReplaceError(A& a) {
        A body;
        body.Push({"arguments"}).Action(Op::GetVariable).Push({"caller"}).Action(Op::GetMember);
        body.Push({"AsSetupError"}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
        body.Push({"this"}).Action(Op::GetVariable).Push({"tag", "made"}).Action(Op::SetMember);
        a.Push({"_global"}).Action(Op::GetVariable).Push({"Error"}).DefineFunction("", {}, body);
        a.Action(Op::SetMember);
    }
    // trace(AsSetupError(arg))
    static void TraceSetup(A& a, const A::PushValue& arg) {
        a.Push({arg, 1, "AsSetupError"}).Action(Op::CallFunction).Action(Op::Trace);
    }
};

// Each name of the list gets an object made by the Error of the moment, called from
// AsSetupError; a global constructor of that name takes it as its prototype.
TEST_F(SystemGlobalsTest, AsSetupErrorMakesOneErrorPerName) {
    SetVersion(6);
    A a;
    ReplaceError(a);
    a.Push({"_global"})
        .Action(Op::GetVariable)
        .Push({"Sub"})
        .DefineFunction("", {}, A{})
        .Action(Op::SetMember);
    TraceSetup(a, "Sub,Missing,");
    a.Push({"Sub"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember).Push({"tag"});
    a.Action(Op::GetMember).Action(Op::Trace);
    TraceSetup(a, 12);  // not a string: nothing is made
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "true", "true", "undefined", "made", "undefined"}));
}

TEST_F(SystemGlobalsTest, GlobalFunctionsAndSystemProduct) {
    SetVersion(6);
    A a;
    for (const char* name : {"AsSetupError", "updateAfterEvent"}) {
        a.Push({name}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    }
    a.Push({0, "updateAfterEvent"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({"said", 1, "trace"}).Action(Op::CallFunction).Action(Op::Pop);
    a.Push({"clearTimeout"}).Action(Op::GetVariable).Push({"clearInterval"}).Action(Op::GetVariable);
    a.Action(Op::StrictEquals).Action(Op::Trace);
    a.Push({0, "enableDebugConsole"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({"p", "tool", 1, "System"}).Action(Op::GetVariable).Push({"Product"}).Action(Op::NewMethod);
    a.Action(Op::SetVariable);
    a.Push({"p"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    TraceCall(a, "p", "launch", {});
    TraceCall(a, "p", "download", {});
    a.Push({"security", "System"}).Action(Op::GetVariable).Push({"security"}).Action(Op::GetMember);
    a.Action(Op::SetVariable);
    TraceCall(a, "security", "allowDomain", {"example.invalid"});
    TraceCall(a, "security", "allowDomain", {false});
    TraceCall(a, "security", "allowDomain", {});
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{"function", "function", "undefined", "said", "true", "undefined",
                                        "object", "false", "false", "true", "true", "false"}));
}

// Key, Mouse and Selection keep their prototype whatever is written to __proto__, and
// their listener members start with version 6.
TEST_F(SystemGlobalsTest, PlayerObjectsKeepTheirPrototype) {
    struct Case {
        int version;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {5, {"object", "undefined", "object", "undefined", "object", "undefined"}},
        {6, {"object", "function", "object", "function", "object", "function"}},
    };
    for (const Case& c : cases) {
        SetVersion(c.version);
        A a;
        for (const char* name : {"Key", "Mouse", "Selection"}) {
            a.Push({name}).Action(Op::GetVariable).Push({"__proto__", A::Null{}}).Action(Op::SetMember);
            a.Push({name}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember);
            a.Action(Op::TypeOf).Action(Op::Trace);
            a.Push({name}).Action(Op::GetVariable).Push({"addListener"}).Action(Op::GetMember);
            a.Action(Op::TypeOf).Action(Op::Trace);
        }
        EXPECT_EQ(Run(a), c.expected) << "version " << c.version;
    }
}

// ASnative(11, 0) writes the capability values onto the object it is called on, the
// same values System.capabilities holds.
TEST_F(SystemGlobalsTest, CapabilitiesQueryFillsItsObject) {
    SetVersion(6);
    A a;
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"}).Action(Op::GetVariable).Push({"Query", 0, 11, 2, "ASnative"}).Action(Op::CallFunction);
    a.Action(Op::SetMember);
    TraceCall(a, "o", "Query", {});
    a.Push({"caps", "System"}).Action(Op::GetVariable).Push({"capabilities"}).Action(Op::GetMember);
    a.Action(Op::SetVariable);
    for (const char* name : {"avHardwareDisable", "hasAudio", "os", "version", "screenDPI", "serverString"}) {
        a.Push({"o"}).Action(Op::GetVariable).Push({name}).Action(Op::GetMember).Action(Op::TypeOf);
        a.Push({"o"}).Action(Op::GetVariable).Push({name}).Action(Op::GetMember);
        a.Push({"caps"}).Action(Op::GetVariable).Push({name}).Action(Op::GetMember).Action(Op::StrictEquals);
        a.Action(Op::Add2).Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "booleantrue", "booleantrue", "stringtrue",
                                                "stringtrue", "numbertrue", "stringtrue"}));
}

// ASSetNativeAccessor reads each name through built-in n and writes it through n + 1,
// two numbers a name. Table 100 from 2: parseInt (no argument: undefined) reads "a";
// "b" is read through trace, which traces its missing argument as "" in version 6.
TEST_F(SystemGlobalsTest, NativeAccessorsTakeTwoNumbersEach) {
    SetVersion(6);
    A a;
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({2, "a,b", 100, "o"}).Action(Op::GetVariable);
    a.Push({4, "ASSetNativeAccessor"}).Action(Op::CallFunction).Action(Op::Pop);
    TraceMember(a, "o", "a");
    TraceMember(a, "o", "b");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "", "undefined"}));
}
