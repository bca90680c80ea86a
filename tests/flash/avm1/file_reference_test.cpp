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

// A FileReference never gets a file: its file properties read undefined and refuse
// writes, postData is the text of undefined, and the dialog methods are there from
// version 8 on only. ASnative(2204, 200) gives any object the same properties.
TEST_F(FileReferenceTest, ReferenceHasNoFile) {
    for (int version : {7, 8}) {
        SCOPED_TRACE(version);
        SetVersion(version);
        A a;
        // ASSetPropFlags(_global, "flash", 0, 4096): the package shows before version 8.
        a.Push({4096, 0, "flash", "_global"}).Action(Op::GetVariable);
        a.Push({4, "ASSetPropFlags"}).Action(Op::CallFunction).Action(Op::Pop);
        Make(a, "ref", "net", "FileReference", {});
        SetMember(a, "ref", "name", "picked.txt");
        for (const char* field : {"name", "size", "creationDate"}) TraceMember(a, "ref", field);
        a.Push({"ref"}).Action(Op::GetVariable).Push({"postData"}).Action(Op::GetMember);
        a.Action(Op::TypeOf).Action(Op::Trace);
        a.Push({"ref"}).Action(Op::GetVariable).Push({"_listeners"}).Action(Op::GetMember);
        a.Push({"length"}).Action(Op::GetMember).Action(Op::Trace);
        a.Push({"ref"}).Action(Op::GetVariable).Push({"browse"}).Action(Op::GetMember);
        a.Action(Op::TypeOf).Action(Op::Trace);
        // plain = {}; ASnative(2204, 200)(plain); trace(plain.hasOwnProperty("type"));
        a.Push({"plain", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        a.Push({"give", 200, 2204, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::SetVariable);
        a.Push({"plain"}).Action(Op::GetVariable).Push({1, "give"}).Action(Op::CallFunction).Action(Op::Pop);
        TraceCall(a, "plain", "hasOwnProperty", {"type"});
        // other = {func: give}; other.func("text"): with no object first, `this` gets them.
        a.Push({"other", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        a.Push({"other"}).Action(Op::GetVariable).Push({"func", "give"}).Action(Op::GetVariable);
        a.Action(Op::SetMember);
        CallAndDrop(a, "other", "func", {"text"});
        TraceCall(a, "other", "hasOwnProperty", {"size"});
        EXPECT_EQ(Run(a),
                  (std::vector<std::string>{"undefined", "undefined", "undefined", "string", "0",
                                            version >= 8 ? "function" : "undefined", "true", "true"}));
    }
}

// With no dialog to show, browse and download open one the user cancels: they answer
// true and the listeners hear onCancel at the next frame, not during the call. upload
// has no file to send.
TEST_F(FileReferenceTest, DialogsEndCancelled) {
    SetVersion(8);
    A onCancel;
    onCancel.Push({"cancelled "})
        .Push({"file"})
        .Action(Op::GetVariable)
        .Push({"ref"})
        .Action(Op::GetVariable);
    onCancel.Action(Op::Equals2).Action(Op::Add2).Action(Op::Trace);
    A a;
    Make(a, "ref", "net", "FileReference", {});
    a.Push({"listener", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"listener"}).Action(Op::GetVariable).Push({"onCancel"}).DefineFunction("", {"file"}, onCancel);
    a.Action(Op::SetMember);
    a.Push({"listener"}).Action(Op::GetVariable).Push({1, "ref"}).Action(Op::GetVariable);
    a.Push({"addListener"}).Action(Op::CallMethod).Action(Op::Pop);
    TraceCall(a, "ref", "browse", {});
    TraceCall(a, "ref", "download", {"http://example.com/file.txt", "file.txt"});
    TraceCall(a, "ref", "upload", {"http://example.com/upload"});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "true", "false"}));
    vm.BeginFrame();
    EXPECT_EQ(host.traces, (std::vector<std::string>{"cancelled true", "cancelled true"}));
    host.traces.clear();
    vm.BeginFrame();
    EXPECT_TRUE(host.traces.empty());
}
