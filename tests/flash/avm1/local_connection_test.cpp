/*
 * Checks LocalConnection as scripts see it: which names connect accepts, which arguments send
 * refuses, how a sent call arrives on the next frame with onStatus reporting back to the sender,
 * and the sandbox type. Each test assembles actions into an A, runs them, and compares the traced
 * strings, in order, with an expected list.
 */
#include "tests/flash/avm1/script_objects_fixture.h"

class LocalConnectionTest : public ScriptObjectsFixture {
protected:
    // name = new LocalConnection()
    static void NewConnection(A& a, const std::string& name) {
        // Pushes the variable name, an argument count of 0 and the class name; NewObject takes the
        // class name and count from the top, and SetVariable stores the new object under name.
        a.Push({name, 0, "LocalConnection"}).Action(Op::NewObject).Action(Op::SetVariable);
    }
};

TEST_F(LocalConnectionTest, ConnectTakesOneFreeNamePerObject) {
    A a;
    NewConnection(a, "rec");
    NewConnection(a, "other");
    struct Case {
        const char* target;
        std::vector<A::PushValue> args;
        const char* result;
    };
    // The cases run in order on the same two objects. rec connects as "name" with the extra 7
    // ignored, so its later "second" is refused, and other's "NAME" is refused because rec holds
    // that name.
    const std::vector<Case> cases = {
        {"rec", {}, "false"},         {"rec", {3}, "false"},
        {"rec", {""}, "false"},       {"rec", {"host:name"}, "false"},
        {"rec", {"name", 7}, "true"}, {"rec", {"second"}, "false"},  // already connected
        {"other", {"NAME"}, "false"},                                // names match whatever their case
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        TraceCall(a, c.target, "connect", c.args);
        expected.push_back(c.result);
    }
    // rec.close() frees "name", so other's next connect to it succeeds; Pop drops close's result.
    a.Push({0, "rec"}).Action(Op::GetVariable).Push({"close"}).Action(Op::CallMethod).Action(Op::Pop);
    TraceCall(a, "other", "connect", {"name"});
    expected.push_back("true");
    TraceCall(a, "rec", "domain", {});
    expected.push_back("localhost");
    EXPECT_EQ(Run(a), expected);
}

TEST_F(LocalConnectionTest, SendRefusesMissingNamesAndOwnMethods) {
    A a;
    NewConnection(a, "snd");
    struct Case {
        std::vector<A::PushValue> args;
        const char* result;
    };
    // Both names must be non-empty strings, and the method may not be one of LocalConnection's own
    // in any case. "lc" is never connected, yet a well-formed send still returns true.
    const std::vector<Case> cases = {
        {{}, "false"},
        {{3}, "false"},
        {{"lc", 1}, "false"},
        {{"lc", ""}, "false"},
        {{"", "method"}, "false"},
        {{"lc", "Send"}, "false"},
        {{"lc", "onStatus"}, "false"},
        {{"lc", "ALLOWDOMAIN"}, "false"},
        {{"lc", "conNeCt"}, "false"},
        {{"lc", "method"}, "true"},
        {{"lc", "8", "arg"}, "true"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        TraceCall(a, "snd", "send", c.args);
        expected.push_back(c.result);
    }
    EXPECT_EQ(Run(a), expected);
}

TEST_F(LocalConnectionTest, DeliversOnTheNextFrameAndReportsToTheSender) {
    A setup;
    NewConnection(setup, "rec");
    NewConnection(setup, "snd");
    A greet;
    greet.Push({"got "}).Push({"who"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    setup.Push({"rec"})
        .Action(Op::GetVariable)
        .Push({"greet"})
        .DefineFunction("", {"who"}, greet)
        .Action(Op::SetMember);
    A status;
    status.Push({"info"}).Action(Op::GetVariable).Push({"level"}).Action(Op::GetMember).Action(Op::Trace);
    setup.Push({"snd"})
        .Action(Op::GetVariable)
        .Push({"onStatus"})
        .DefineFunction("", {"info"}, status)
        .Action(Op::SetMember);
    TraceCall(setup, "rec", "connect", {"Box"});
    TraceCall(setup, "snd", "send", {"box", "greet", "you"});
    // A send to a name nobody holds still returns true at once; its failure shows only in onStatus
    // on the next frame.
    TraceCall(setup, "snd", "send", {"nobody", "greet", "you"});
    EXPECT_EQ(Run(setup), (std::vector<std::string>{"true", "true", "true"}));
    // BeginFrame delivers the queued calls: greet traces "got you", then snd's onStatus gets level
    // "status" for that call and "error" for the one sent to "nobody".
    vm.BeginFrame();
    EXPECT_EQ(Run(A()), (std::vector<std::string>{"got you", "status", "error"}));
}

TEST_F(LocalConnectionTest, SecuritySandboxIsTheLocalFiles) {
    A a;
    a.Push({"System"}).Action(Op::GetVariable).Push({"security"}).Action(Op::GetMember);
    a.Push({"sandboxType"}).Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(RunOne(a), "localWithFile");
}
