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
