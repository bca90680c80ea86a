#include "tests/flash/avm1/script_objects_fixture.h"

class NativeTableTest : public ScriptObjectsFixture {
protected:
    // name = ASnative(table, index)
    static void MakeNative(A& a, const std::string& name, int table, int index) {
        a.Push({name, index, table, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::SetVariable);
    }
    // ASSetNative(o, table, names, first)
    static void SetNative(A& a, int table, const std::string& names, int first) {
        a.Push({first, names, table, "o"}).Action(Op::GetVariable).Push({4, "ASSetNative"});
        a.Action(Op::CallFunction).Action(Op::Pop);
    }
    // Traces the for..in names of o, joined.
    static void TraceKeys(A& a) {
        A::Label loop = a.NewLabel();
        A::Label done = a.NewLabel();
        a.Push({"keys", ""}).Action(Op::SetVariable);
        a.Push({"o"}).Action(Op::GetVariable).Action(Op::Enumerate2);
        a.Bind(loop).Action(Op::PushDuplicate).Push({A::Null{}}).Action(Op::Equals2).If(done);
        a.Push({"keys"}).Action(Op::StackSwap).Push({"keys"}).Action(Op::GetVariable).Action(Op::StackSwap);
        a.Action(Op::Add2).Push({","}).Action(Op::Add2).Action(Op::SetVariable).Jump(loop);
        a.Bind(done).Action(Op::Pop).Push({"keys"}).Action(Op::GetVariable).Action(Op::Trace);
    }
};

// ASnative makes a new function each time; it works as the numbered built-in, and
// before version 6 it is equal to it and to every other function for the same number.
TEST_F(NativeTableTest, ASnativeReachesNumberedBuiltins) {
    SetVersion(5);
    A a;
    MakeNative(a, "abs", 200, 0);
    MakeNative(a, "abs2", 200, 0);
    MakeNative(a, "show", 5, 0);
    TraceCall(a, "_root", "abs", {-3});
    SetMember(a, "abs", "mark", 1);
    TraceMember(a, "abs2", "mark");
    a.Push({"abs"}).Action(Op::GetVariable).Push({"abs2"}).Action(Op::GetVariable).Action(Op::Equals2);
    a.Action(Op::Trace);
    a.Push({"abs"}).Action(Op::GetVariable).Push({"Math"}).Action(Op::GetVariable).Push({"abs"});
    a.Action(Op::GetMember).Action(Op::Equals2).Action(Op::Trace);
    a.Push({"show"}).Action(Op::GetVariable).Push({"Mouse"}).Action(Op::GetVariable).Push({"show"});
    a.Action(Op::GetMember).Action(Op::Equals2).Action(Op::Trace);
    a.Push({"abs"}).Action(Op::GetVariable).Push({"Math"}).Action(Op::GetVariable).Push({"max"});
    a.Action(Op::GetMember).Action(Op::Equals2).Action(Op::Trace);
    MakeNative(a, "none", 200, 999);
    TraceMember(a, "_root", "none");
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{"3", "undefined", "true", "true", "true", "false", "undefined"}));
}

// From version 6 on each function ASnative makes is an object of its own, equal to no
// other.
TEST_F(NativeTableTest, ASnativeFunctionsDifferFromVersion6) {
    SetVersion(6);
    A a;
    MakeNative(a, "abs", 200, 0);
    MakeNative(a, "abs2", 200, 0);
    a.Push({"abs"}).Action(Op::GetVariable).Push({"abs2"}).Action(Op::GetVariable).Action(Op::Equals2);
    a.Action(Op::Trace);
    a.Push({"abs"}).Action(Op::GetVariable).Push({"abs"}).Action(Op::GetVariable).Action(Op::Equals2);
    a.Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"false", "true"}));
}

// ASSetNative numbers the names from `first` on: an empty name skips a number, a
// leading version number hides the property from older movies, and a property the
// object already has keeps its flags.
TEST_F(NativeTableTest, ASSetNativeNamesAndVersions) {
    SetVersion(7);
    A a;
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    SetMember(a, "o", "min", "old");
    // 200,1 min  200,2 max  200,3 sin (from 8)  200,4 cos (from 6)  200,5 skipped  200,6 tan
    SetNative(a, 200, "min,max,8sin,6cos,,1tanx", 1);
    TraceKeys(a);
    TraceCall(a, "o", "max", {2, 7});
    TraceCall(a, "o", "min", {2, 7});
    TraceMember(a, "o", "sin");
    TraceCall(a, "o", "cos", {0});
    TraceCall(a, "o", "tanx", {0});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"tanx,cos,sin,max,min,", "7", "2", "undefined", "1", "0"}));
}

// The stage's scale mode is reached by number too: the getter reads it, the setter
// changes it, and the setter called without an argument leaves it alone.
TEST_F(NativeTableTest, ASnativeReachesTheStageScaleModeAccessors) {
    A a;
    MakeNative(a, "getMode", 666, 1);
    MakeNative(a, "setMode", 666, 2);
    SetMember(a, "Stage", "scaleMode", "noBorder");
    TraceCall(a, "_root", "setMode", {});
    TraceMember(a, "Stage", "scaleMode");
    TraceCall(a, "_root", "setMode", {"EXACTFIT"});
    TraceCall(a, "_root", "getMode", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "noBorder", "undefined", "exactFit"}));
}
