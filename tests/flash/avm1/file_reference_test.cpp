#include "tests/flash/avm1/script_objects_fixture.h"

class FileReferenceTest : public ScriptObjectsFixture {};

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
