#include "tests/flash/avm1/script_objects_fixture.h"

class RemoteLsoTest : public ScriptObjectsFixture {};

// RemoteLSOUsage is on _global from version 5 on; its objects are plain objects of the
// class, and with no server page to ask getURLPageSupport answers nothing.
TEST_F(RemoteLsoTest, ClassWithoutAServer) {
    for (int version : {5, 8}) {
        SCOPED_TRACE(version);
        SetVersion(version);
        A a;
        a.Push({"RemoteLSOUsage"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
        a.Push({"usage", 0, "RemoteLSOUsage"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"usage"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember);
        a.Push({"RemoteLSOUsage.prototype"}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
        a.Push({"usage"}).Action(Op::GetVariable).Push({"constructor"}).Action(Op::GetMember);
        a.Push({"RemoteLSOUsage"}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
        a.Push({"http://example.com/page", 1, "RemoteLSOUsage"}).Action(Op::GetVariable);
        a.Push({"getURLPageSupport"}).Action(Op::CallMethod).Action(Op::TypeOf).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{"function", "true", "true", "undefined"}));
    }
}
