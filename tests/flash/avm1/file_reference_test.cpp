#include "tests/flash/avm1/vm_fixture.h"

class FileReferenceTest : public VmFixture {
protected:
    // Traces target.method(args...).
    static void TraceCall(A& a, const std::string& target, const std::string& method,
                          std::vector<A::PushValue> args) {
        std::vector<A::PushValue> pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back(target);
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Trace);
    }
};

// flash.net.FileReferenceList: each list has its own listeners and an empty file list,
// and with no file dialog browse picks nothing.
TEST_F(FileReferenceTest, ListHasNoDialog) {
    SetVersion(8);
    A a;
    a.Push({"list", 0, "flash"}).Action(Op::GetVariable).Push({"net"}).Action(Op::GetMember);
    a.Push({"FileReferenceList"}).Action(Op::NewMethod).Action(Op::SetVariable);
    a.Push({"list"}).Action(Op::GetVariable).Push({"fileList"}).Action(Op::GetMember);
    a.Push({"length"}).Action(Op::GetMember).Action(Op::Trace);
    TraceCall(a, "list", "addListener", {"x"});
    a.Push({"list"}).Action(Op::GetVariable).Push({"_listeners"}).Action(Op::GetMember);
    a.Push({"length"}).Action(Op::GetMember).Action(Op::Trace);
    TraceCall(a, "list", "browse", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"0", "true", "1", "false"}));
}
