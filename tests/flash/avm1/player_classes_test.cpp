#include "tests/flash/avm1/script_objects_fixture.h"

class PlayerClassesTest : public ScriptObjectsFixture {
protected:
    // name = new <cls>(args...) for a class of _global.
    static void MakeGlobal(A& a, const std::string& name, const std::string& cls, const Args& args) {
        a.Push({name});
        Args pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back(cls);
        a.Push(pushed).Action(Op::NewObject).Action(Op::SetVariable);
    }
    // trace(typeof <expression name>)
    static void TraceType(A& a, const std::string& name) {
        a.Push({name}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    }
    // name.onStatus = function (info) { trace(info.code); }
    static void TraceStatusCodes(A& a, const std::string& name) {
        A body;
        body.Push({"info"}).Action(Op::GetVariable).Push({"code"}).Action(Op::GetMember).Action(Op::Trace);
        a.Push({name}).Action(Op::GetVariable).Push({"onStatus"}).DefineFunction("", {"info"}, body);
        a.Action(Op::SetMember);
    }
};

// There are no capture devices: get() gives null and the lists of names are empty.
TEST_F(PlayerClassesTest, NoCamerasOrMicrophones) {
    SetVersion(6);
    A a;
    for (const char* cls : {"Camera", "Microphone"}) {
        TraceCall(a, cls, "get", {});
        a.Push({cls}).Action(Op::GetVariable).Push({"names"}).Action(Op::GetMember).Push({"length"});
        a.Action(Op::GetMember).Action(Op::Trace);
    }
    MakeGlobal(a, "v", "Video", {});
    a.Push({"v"}).Action(Op::GetVariable).Push({"attachVideo"}).Action(Op::GetMember).Action(Op::TypeOf);
    a.Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"null", "0", "null", "0", "function"}));
}

// NetConnection exists from version 6 on. connect(null) opens the local mode; an
// address names a server, which is never reached.
TEST_F(PlayerClassesTest, NetConnectionLocalModeOnly) {
    SetVersion(5);
    A older;
    TraceType(older, "NetConnection");
    TraceType(older, "NetStream");
    EXPECT_EQ(Run(older), (std::vector<std::string>{"undefined", "undefined"}));

    SetVersion(6);
    A a;
    MakeGlobal(a, "nc", "NetConnection", {});
    TraceStatusCodes(a, "nc");
    TraceCall(a, "nc", "connect", {A::Null{}});
    TraceMember(a, "nc", "isConnected");
    TraceCall(a, "nc", "connect", {"rtmp://example.invalid/app"});
    TraceMember(a, "nc", "isConnected");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"NetConnection.Connect.Success", "true", "true",
                                                "NetConnection.Connect.Failed", "false", "false"}));
}

// A menu starts with every built-in entry shown and no custom entries; items start
// enabled and visible, and their copies keep their settings.
TEST_F(PlayerClassesTest, ContextMenuAndItems) {
    SetVersion(7);
    A a;
    MakeGlobal(a, "cm", "ContextMenu", {});
    a.Push({"cm"}).Action(Op::GetVariable).Push({"builtInItems"}).Action(Op::GetMember).Push({"zoom"});
    a.Action(Op::GetMember).Action(Op::Trace);
    a.Push({"cm"}).Action(Op::GetVariable).Push({"customItems"}).Action(Op::GetMember).Push({"length"});
    a.Action(Op::GetMember).Action(Op::Trace);
    CallAndDrop(a, "cm", "hideBuiltInItems", {});
    a.Push({"cm"}).Action(Op::GetVariable).Push({"builtInItems"}).Action(Op::GetMember).Push({"zoom"});
    a.Action(Op::GetMember).Action(Op::Trace);
    MakeGlobal(a, "item", "ContextMenuItem", {"Say hello"});
    TraceMember(a, "item", "enabled");
    TraceMember(a, "item", "separatorBefore");
    TraceMember(a, "item", "visible");
    a.Push({"copy"});
    Call(a, "item", "copy", {});
    a.Action(Op::SetVariable);
    TraceMember(a, "copy", "caption");
    // Called on any object, the methods work on its properties; copy makes a menu.
    a.Push({"e", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    for (const char* method : {"hideBuiltInItems", "copy"}) {
        a.Push({"e"}).Action(Op::GetVariable).Push({method, "ContextMenu"}).Action(Op::GetVariable);
        a.Push({"prototype"})
            .Action(Op::GetMember)
            .Push({method})
            .Action(Op::GetMember)
            .Action(Op::SetMember);
    }
    CallAndDrop(a, "e", "hideBuiltInItems", {});
    a.Push({"e"}).Action(Op::GetVariable).Push({"builtInItems"}).Action(Op::GetMember).Push({"zoom"});
    a.Action(Op::GetMember).Action(Op::Trace);
    a.Push({"ee"});
    Call(a, "e", "copy", {});
    a.Action(Op::SetVariable);
    a.Push({"ee"}).Action(Op::GetVariable).Push({"ContextMenu"}).Action(Op::GetVariable);
    a.Action(Op::InstanceOf).Action(Op::Trace);
    a.Push({"ee"}).Action(Op::GetVariable).Push({"builtInItems"}).Action(Op::GetMember).Push({"save"});
    a.Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "0", "false", "true", "false", "true", "Say hello",
                                                "false", "true", "false"}));
}

// There is no printer: a job never starts. The first job made gives the prototype
// its page properties. There is no PrintJob before version 6.
TEST_F(PlayerClassesTest, PrintJobNeverStarts) {
    SetVersion(5);
    A older;
    TraceType(older, "PrintJob");
    EXPECT_EQ(Run(older), (std::vector<std::string>{"undefined"}));

    SetVersion(7);
    A a;
    auto traceHasOrientation = [&] {
        a.Push({"orientation", 1, "PrintJob"}).Action(Op::GetVariable).Push({"prototype"});
        a.Action(Op::GetMember).Push({"hasOwnProperty"}).Action(Op::CallMethod).Action(Op::Trace);
    };
    traceHasOrientation();
    MakeGlobal(a, "job", "PrintJob", {});
    traceHasOrientation();
    TraceCall(a, "job", "start", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"false", "true", "false"}));
}

// TextSnapshot is there in every version; its methods are seen from version 6 on.
TEST_F(PlayerClassesTest, TextSnapshotMethodsFromVersion6) {
    for (int version : {5, 6}) {
        SetVersion(version);
        A a;
        TraceType(a, "TextSnapshot");
        a.Push({"TextSnapshot"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
        a.Push({"getText"}).Action(Op::GetMember).Action(Op::TypeOf).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{"function", version >= 6 ? "function" : "undefined"}))
            << "version " << version;
    }
}
