#include "flash/avm1/limits.h"
#include "tests/flash/avm1/vm_fixture.h"

class LimitsTest : public VmFixture {};

TEST_F(LimitsTest, AnEndlessLoopIsStoppedAndTheNextBlockRuns) {
    A loop;
    auto top = loop.NewLabel();
    loop.Trace("start").Bind(top).Jump(top);
    EXPECT_EQ(Run(loop), std::vector<std::string>{"start"});
    vm.BeginFrame();
    A next;
    next.Trace("next frame");
    EXPECT_EQ(Run(next), std::vector<std::string>{"next frame"});
}

TEST_F(LimitsTest, EndlessRecursionIsStopped) {
    A body;
    body.Push({0, "f"}).Action(Op::CallFunction).Action(Op::Return);
    A a;
    a.DefineFunction("f", {}, body).Push({0, "f"}).Action(Op::CallFunction).Trace("not reached");
    EXPECT_TRUE(Run(a).empty());
    A b;
    b.Trace("still alive");
    EXPECT_EQ(Run(b), std::vector<std::string>{"still alive"});
}

TEST_F(LimitsTest, TheScriptAndItsNestedCallsShareTheCallLevels) {
    // function f() { n++; f(); }  n = 0; f();
    A body;
    body.Push({"n", "n"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    body.Push({0, "f"}).Action(Op::CallFunction).Action(Op::Pop);
    A a;
    a.Push({"n", 0}).Action(Op::SetVariable).DefineFunction("f", {}, body);
    a.Push({0, "f"}).Action(Op::CallFunction).Trace("not reached");
    EXPECT_TRUE(Run(a).empty());
    EXPECT_EQ(Var("n"), std::to_string(flash::avm1::kMaxCallDepth - 1));
}

TEST_F(LimitsTest, GrowingStringsAndArraysAreStopped) {
    // s = "x"; while (true) s += s;
    A a;
    auto top = a.NewLabel();
    a.Push({"s", "x"}).Action(Op::SetVariable).Bind(top);
    a.Push({"s", "s"})
        .Action(Op::GetVariable)
        .Push({"s"})
        .Action(Op::GetVariable)
        .Action(Op::Add2)
        .Action(Op::SetVariable);
    a.Jump(top);
    Run(a);
    EXPECT_LE(Var("s").size(), flash::avm1::kMaxStringLength);
    A b;
    b.Push({"arr", 0}).Action(Op::InitArray).Action(Op::SetVariable);
    b.Push({"arr"})
        .Action(Op::GetVariable)
        .Push({"length", 4294967295.0})
        .Action(Op::SetMember)
        .Trace("not reached");
    EXPECT_TRUE(Run(b).empty());
    EXPECT_EQ(Var("arr.length"), "0");
    // new Array(4e9) and an array concatenated with itself without end stop before
    // their memory is taken.
    A c;
    c.Push({4e9, 1, "Array"}).Action(Op::NewObject).Trace("not reached");
    EXPECT_TRUE(Run(c).empty());
    A d;
    auto again = d.NewLabel();
    d.Push({"big", 1000.0, 1, "Array"}).Action(Op::NewObject).Action(Op::SetVariable).Bind(again);
    d.Push({"big", "big"}).Action(Op::GetVariable).Push({1, "big"}).Action(Op::GetVariable);
    d.Push({"concat"}).Action(Op::CallMethod).Action(Op::SetVariable).Jump(again);
    Run(d);
    EXPECT_LE(std::stoul(Var("big.length")), flash::avm1::kMaxArrayLength);
}

TEST_F(LimitsTest, GarbageIsCollectedBetweenFrames) {
    // Every frame makes many objects that nothing keeps; memory must not grow with frames.
    A a;
    auto top = a.NewLabel(), done = a.NewLabel();
    a.Push({"i", 0}).Action(Op::SetVariable).Bind(top);
    a.Push({"i"}).Action(Op::GetVariable).Push({5000}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({"tmp", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable).Jump(top);
    a.Bind(done);
    a.Push({"kept", "survives"}).Action(Op::SetVariable);
    for (int frame = 0; frame < 200; ++frame) {  // 1,000,000 objects in all, far over the cap
        vm.BeginFrame();
        Run(a);
        ASSERT_EQ(Var("i"), "5000") << "frame " << frame;
    }
    EXPECT_EQ(Var("kept"), "survives");
}

TEST_F(LimitsTest, HostileActionBytesDoNotCrash) {
    // Pseudo-random bytes, including every opcode with random payloads.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245 + 12345;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(64 + round);
        for (auto& b : bytes) b = next();
        vm.BeginFrame();
        vm.RunActions(bytes, root);
    }
    host.traces.clear();
    A a;
    a.Trace("fine");
    EXPECT_EQ(Run(a), std::vector<std::string>{"fine"});
}
