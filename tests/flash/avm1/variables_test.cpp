#include "tests/flash/avm1/vm_fixture.h"

class VariablesTest : public VmFixture {
protected:
    VariablesTest() {
        FakeClip& a = root.AddChild("a");
        a.AddChild("b");
        clipA = static_cast<FakeClip*>(root.ChildByName("a", true));
        clipB = static_cast<FakeClip*>(clipA->ChildByName("b", true));
        host.levels[1] = &level1;
    }
    // Sets name = value on the given clip's timeline.
    void SetOn(FakeClip* clip, const std::string& name, const std::string& value) {
        A a;
        a.Push({name, value}).Action(Op::SetVariable);
        Run(a, clip);
    }
    FakeClip* clipA = nullptr;
    FakeClip* clipB = nullptr;
    FakeClip level1{"", nullptr, 1};
};

TEST_F(VariablesTest, PathsReachVariablesOfOtherClips) {
    SetOn(clipB, "v", "in b");
    SetOn(&root, "r", "in root");
    SetOn(&level1, "l", "in level 1");
    for (const std::string path : {"/a/b:v", "a.b.v", "_root.a.b.v", "_level0.a.b.v", "a/b:v"}) {
        A a;
        a.Push({path}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), "in b") << path;
    }
    struct Case {
        const char* path;
        const char* expected;
    };
    for (auto [path, expected] : std::vector<Case>{{"../../:r", "in root"},
                                                   {"_parent._parent.r", "in root"},
                                                   {"_root.r", "in root"},
                                                   {"/:r", "in root"},
                                                   {"_level1.l", "in level 1"},
                                                   {"_level1:l", "in level 1"},
                                                   {"v", "in b"},
                                                   {"this.v", "in b"},
                                                   {"nothing.v", "undefined"}}) {
        A a;
        a.Push({path}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(RunOne(a, clipB), expected) << path;
    }
}

TEST_F(VariablesTest, SetVariableWithPathsAndVmInterface) {
    A a;
    a.Push({"/a/b:x", 1}).Action(Op::SetVariable);
    a.Push({"_root.a.y", 2}).Action(Op::SetVariable);
    Run(a);
    EXPECT_EQ(Var("a.b.x"), "1");
    EXPECT_EQ(Var("/a:y"), "2");
    vm.SetVariable(root, "_root.QvzRetVal", "7");
    vm.SetVariable(root, "a.b.fromHost", "hi");
    EXPECT_EQ(Var("QvzRetVal"), "7");
    A b;
    b.Push({"fromHost"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(RunOne(b, clipB), "hi");
    EXPECT_EQ(Var("missing"), "");
}

TEST_F(VariablesTest, CaseRulesDependOnVersion) {
    SetVersion(6);
    A a;
    a.Push({"Name", "six"}).Action(Op::SetVariable).Push({"NAME"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"A.B.name"}).Action(Op::GetVariable).Action(Op::Trace);
    SetOn(clipB, "name", "b's");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"six", "b's"}));
    SetVersion(7);
    A b;
    b.Push({"Seven", "7"}).Action(Op::SetVariable).Push({"SEVEN"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(RunOne(b), "undefined");
}

TEST_F(VariablesTest, SetTargetRedirectsTimelineActionsAndVariables) {
    A a;
    a.SetTarget("/a/b").Action(Op::Stop).Push({"t", "told"}).Action(Op::SetVariable);
    a.SetTarget("").Push({"t", "own"}).Action(Op::SetVariable);
    a.Push({"a"}).Action(Op::SetTarget2).GotoFrame(4).SetTarget("");
    Run(a);
    EXPECT_FALSE(clipB->playing);
    EXPECT_TRUE(root.playing);
    EXPECT_EQ(clipA->currentFrame, 5);
    EXPECT_EQ(Var("a.b.t"), "told");
    EXPECT_EQ(Var("t"), "own");
}

TEST_F(VariablesTest, DeleteAndDefineLocal) {
    A a;
    a.Push({"x", 1}).Action(Op::SetVariable);
    a.Push({"x"}).Action(Op::Delete2).Action(Op::Trace);
    a.Push({"x"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p", 5}).Action(Op::SetMember);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p"}).Action(Op::Delete).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p"}).Action(Op::Delete).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "undefined", "true", "false"}));
}

// A dot path names the object a delete removes the last step from: Delete2 always
// reads its name so, Delete only when it is given no object, and only before version 7.
TEST_F(VariablesTest, DeleteFollowsDotPaths) {
    enum class Given { Nothing, Undefined, TheObject };
    struct Case {
        int version;
        Op op;
        Given below;                        // what lies under the name on the stack
        std::vector<std::string> expected;  // the delete's result, then o.b
    };
    const Case cases[] = {
        {6, Op::Delete2, Given::Nothing, {"true", "undefined"}},
        {7, Op::Delete2, Given::Nothing, {"true", "undefined"}},
        {6, Op::Delete, Given::Undefined, {"true", "undefined"}},
        {7, Op::Delete, Given::Undefined, {"false", "5"}},
        {6, Op::Delete, Given::TheObject, {"false", "5"}},
    };
    for (const Case& c : cases) {
        SetVersion(c.version);
        A a;
        a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"o"}).Action(Op::GetVariable).Push({"b", 5}).Action(Op::SetMember);
        if (c.below == Given::Undefined) a.Push({A::Undefined{}});
        if (c.below == Given::TheObject) a.Push({"o"}).Action(Op::GetVariable);
        a.Push({"o.b"}).Action(c.op).Action(Op::Trace);
        a.Push({"o"}).Action(Op::GetVariable).Push({"b"}).Action(Op::GetMember).Action(Op::Trace);
        EXPECT_EQ(Run(a), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(VariablesTest, GlobalsAreSeenFromEveryTimeline) {
    A a;
    a.Push({"_global"}).Action(Op::GetVariable).Push({"shared", "everywhere"}).Action(Op::SetMember);
    Run(a);
    A b;
    b.Push({"shared"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(RunOne(b, clipB), "everywhere");
}

TEST_F(VariablesTest, TargetPathAndClipsAsValues) {
    A a;
    a.Push({"a.b"}).Action(Op::GetVariable).Action(Op::TargetPath).Action(Op::Trace);
    a.Push({"a.b"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"a.b"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    a.Push({"a.b"}).Action(Op::GetVariable).Push({"_target"}).Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"_level0.a.b", "_level0.a.b", "movieclip", "/a/b"}));
}

// A function called by name gets the scope object that held the name as this: an
// enclosing function's activation, a with() object (a primitive one is boxed), or the
// timeline's clip.
TEST_F(VariablesTest, CalledFunctionsHaveTheScopeThatHeldThemAsThis) {
    A show;
    show.Push({"this"}).Action(Op::GetVariable).Push({"x"}).Action(Op::GetMember).Action(Op::Trace);
    A outer;
    outer.Push({"x", 3}).Action(Op::DefineLocal);
    outer.Push({"inner"}).DefineFunction("", {}, show).Action(Op::DefineLocal);
    outer.Push({0, "inner"}).Action(Op::CallFunction).Action(Op::Pop);
    A a;
    a.Push({"x", 1}).Action(Op::SetVariable);
    a.DefineFunction("outer", {}, outer).Push({0, "outer"}).Action(Op::CallFunction).Action(Op::Pop);
    a.DefineFunction("atTop", {}, show).Push({0, "atTop"}).Action(Op::CallFunction).Action(Op::Pop);
    A inWith;
    inWith.Push({"i", 1, "indexOf"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({"hi"}).With(inWith);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"3", "1", "1"}));
}

// "this" is a variable: assignable in a function and at the top level, where a timeline
// variable of that name hides the clip.
TEST_F(VariablesTest, ThisIsAnAssignableVariable) {
    A body;
    body.Push({"this", 1234})
        .Action(Op::SetVariable)
        .Push({"this"})
        .Action(Op::GetVariable)
        .Action(Op::Trace);
    A a;
    a.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    a.DefineFunction("f", {}, body).Push({0, "f"}).Action(Op::CallFunction).Action(Op::Pop);
    a.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"this", "test"}).Action(Op::SetVariable).Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"_level0", "1234", "_level0", "test"}));
}

TEST_F(VariablesTest, ALevelNameGivesWayToATimelineVariableButNotToAGlobal) {
    A a;
    a.Push({"_level0", "timeline"}).Action(Op::SetVariable);
    a.Push({"_level0"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"_level0"}).Action(Op::Delete2).Action(Op::Pop);
    a.Push({"_global"}).Action(Op::GetVariable).Push({"_level0", "global"}).Action(Op::SetMember);
    a.Push({"_level0"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"timeline", "_level0"}));
}

// A DefineFunction2 that preloads this leaves the name to the scope chain, where it
// is the function's clip from version 6 and undefined before; super exists from 6.
TEST_F(VariablesTest, NamesAFunctionDoesNotDefineDependOnVersion) {
    struct Case {
        int version;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         std::vector<Case>{{5, {"undefined", "undefined"}}, {6, {"_level0", "[type Function]"}}}) {
        SetVersion(c.version);
        A preloaded;
        preloaded.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
        A plain;
        plain.Push({"super"}).Action(Op::GetVariable).Action(Op::Trace);
        A a;
        a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.DefineFunction2("f", 2, swfbuild::kPreloadThis, {}, preloaded);
        a.Push({"o"}).Action(Op::GetVariable).Push({"f", "f"}).Action(Op::GetVariable).Action(Op::SetMember);
        a.Push({0, "o"}).Action(Op::GetVariable).Push({"f"}).Action(Op::CallMethod).Action(Op::Pop);
        // g called as a value, without a this
        a.DefineFunction("g", {}, plain);
        a.Push({0, "g"})
            .Action(Op::GetVariable)
            .Push({A::Undefined{}})
            .Action(Op::CallMethod)
            .Action(Op::Pop);
        EXPECT_EQ(Run(a), c.expected) << c.version;
    }
}

// Version 5 functions see their timeline and their own locals only; from version 6 they
// also keep the locals of the function that made them.
TEST_F(VariablesTest, ClosuresBeginWithVersion6) {
    for (int version : {5, 6}) {
        SetVersion(version);
        A inner;
        inner.Push({"n"}).Action(Op::GetVariable).Action(Op::Trace);
        A make;
        make.Push({"n", "kept"}).Action(Op::DefineLocal).DefineFunction("", {}, inner).Action(Op::Return);
        A a;
        a.DefineFunction("make", {}, make);
        a.Push({0, 0, "make"})
            .Action(Op::CallFunction)
            .Push({A::Undefined{}})
            .Action(Op::CallMethod)
            .Action(Op::Pop);
        EXPECT_EQ(RunOne(a), version == 5 ? "undefined" : "kept") << version;
    }
}

// Assignments outside functions: DefineLocal assigns like SetVariable, and a with()
// object takes a name it has itself but not one only its prototype has.
TEST_F(VariablesTest, AssignmentsInsideWithStopAtObjectsThatHaveTheName) {
    A a;
    a.Push({"proto", "inherited", 1, 1}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o", "own", 2, 1}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"__proto__", "proto"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    A body;
    body.Push({"own", 20}).Action(Op::DefineLocal).Push({"inherited", 10}).Action(Op::SetVariable);
    body.Push({"fresh", 30}).Action(Op::DefineLocal);
    a.Push({"o"}).Action(Op::GetVariable).With(body);
    for (const char* name : {"o.own", "own", "proto.inherited", "inherited", "o.fresh", "fresh"}) {
        a.Push({name}).Action(Op::GetVariable).Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"20", "undefined", "1", "10", "undefined", "30"}));
}

// SetTarget2 names its target by a clip's path or any other value's text, asking an
// object's toString; an unknown target acts on the root and reads as undefined.
TEST_F(VariablesTest, SetTarget2TakesAnyValueAsPath) {
    SetOn(clipA, "n", "a's");
    SetOn(&root, "n", "root's");
    A toString;
    toString.Push({"/a"}).Action(Op::Return);
    A a;
    a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"toString"})
        .DefineFunction("", {}, toString)
        .Action(Op::SetMember);
    a.Push({"o"}).Action(Op::GetVariable).Action(Op::SetTarget2);
    a.Push({"n"}).Action(Op::GetVariable).Action(Op::Trace).SetTarget("");
    a.Push({"_root.a.b"}).Action(Op::GetVariable).Action(Op::SetTarget2);
    a.Push({"", 13}).Action(Op::GetProperty).Action(Op::Trace).SetTarget("");  // _name
    a.Push({"nowhere"}).Action(Op::SetTarget2);
    a.Push({"n"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"", 13}).Action(Op::GetProperty).Action(Op::Trace).SetTarget("");
    EXPECT_EQ(Run(a, clipB), (std::vector<std::string>{"a's", "b", "root's", "undefined"}));
}

// A name in a target path is at most 127 bytes; the rest of a longer one is the next
// name.
TEST_F(VariablesTest, LongNamesInPathsAreCut) {
    std::string name127(127, 'n');
    FakeClip& inner = root.AddChild(name127).AddChild("t");
    SetOn(&inner, "v", "found");
    A a;
    for (const std::string path : {"/" + name127 + "/t:v", "/" + name127 + "t:v", "/" + name127 + "x/t:v"}) {
        a.Push({path}).Action(Op::GetVariable).Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"found", "found", "undefined"}));
}

// GetVariable reads a path only in the forms the player knows: a variable needs a clip
// named before it, names are never empty between slashes, and once a '/' or ".." has
// been read a '.' is part of a name instead of separating names.
TEST_F(VariablesTest, OnlyWellFormedPathsNameClips) {
    struct Case {
        FakeClip* from;
        const char* path;
        const char* expected;
    };
    for (auto [from, path, expected] : std::vector<Case>{{&root, "/a/", "_level0.a"},
                                                         {&root, "a/b", "_level0.a.b"},
                                                         {&root, ":a.b", "_level0.a.b"},
                                                         {&root, "a.:b", "_level0.a.b"},
                                                         {&root, "a/:b", "_level0.a.b"},
                                                         {&root, "a..b", "_level0.a.b"},
                                                         {&root, "a/_level0", "_level0"},
                                                         {&root, ".a", "undefined"},
                                                         {&root, ":a", "undefined"},
                                                         {&root, "a.", "undefined"},
                                                         {&root, "a//b", "undefined"},
                                                         {&root, "//a", "undefined"},
                                                         {&root, "/a..b", "undefined"},
                                                         {&root, "a/b.", "undefined"},
                                                         {clipB, "...b", "_level0.a.b"},
                                                         {clipB, "../.b", "_level0.a.b"},
                                                         {clipB, "..b", "undefined"},
                                                         {clipB, "..", "undefined"},
                                                         {clipB, "....b", "undefined"}}) {
        A a;
        a.Push({path}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(RunOne(a, from), expected) << path;
    }
}

// SetVariable splits a path where GetVariable does, and a slash path that names no
// clip is the whole name of a variable for both.
TEST_F(VariablesTest, SetAndGetSplitPathsAlike) {
    A a;
    a.Push({":a.v", "on a", "x/y", "plain"}).Action(Op::SetVariable).Action(Op::SetVariable);
    a.Push({"a.v", "x/y"})
        .Action(Op::GetVariable)
        .Action(Op::Trace)
        .Action(Op::GetVariable)
        .Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"plain", "on a"}));
}

// Inside with() an assignment to the name of the object's child clip goes to the
// timeline, and with() blocks nested too deep are skipped.
TEST_F(VariablesTest, WithKeepsChildClipsAndLimitsNesting) {
    A body;
    body.Push({"b", "text"}).Action(Op::SetVariable);
    A a;
    a.Push({"a"}).Action(Op::GetVariable).With(body);
    a.Push({"b"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"a.b"}).Action(Op::GetVariable).Action(Op::Trace);
    A nested;
    nested.Push({"depth"})
        .Action(Op::PushDuplicate)
        .Action(Op::GetVariable)
        .Action(Op::Increment)
        .Action(Op::SetVariable);
    for (int i = 0; i < 20; ++i) {
        A outer;
        outer.Push({"depth"})
            .Action(Op::PushDuplicate)
            .Action(Op::GetVariable)
            .Action(Op::Increment)
            .Action(Op::SetVariable);
        outer.Push({"a"}).Action(Op::GetVariable).With(nested);
        nested = outer;
    }
    a.Push({"depth", 0}).Action(Op::SetVariable).Push({"a"}).Action(Op::GetVariable).With(nested);
    a.Push({"depth"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"text", "_level0.a.b", "13"}));
}

// delete by name inside with() passes over a with() object that has the name only from
// its prototype and deletes the next scope's own variable.
TEST_F(VariablesTest, DeleteByNameSkipsNamesFromPrototypes) {
    A a;
    a.Push({"x", 0}).Action(Op::SetVariable);
    a.Push({"o", "x", 1, 1}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"}).Action(Op::GetVariable).Push({"__proto__", "x", 2, 1}).Action(Op::InitObject);
    a.Action(Op::SetMember);
    A body;
    body.Push({"x"}).Action(Op::Delete2).Action(Op::Trace);
    body.Push({"x"}).Action(Op::Delete2).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).With(body);
    a.Push({"o.x", "x"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "true", "undefined", "2"}));
}
