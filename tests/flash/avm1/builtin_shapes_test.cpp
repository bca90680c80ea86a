// How built-in objects look to scripts that list them: property flags per class and
// version, the prototype objects of functions the player defines by script, and the
// length properties of arrays and String objects.
#include "tests/flash/avm1/script_objects_fixture.h"

class BuiltinShapesTest : public ScriptObjectsFixture {
protected:
    // trace(!<path>.isPropertyEnumerable(name)), then trace whether a write to it is
    // refused, then trace(!delete <path>[name]): "true" lines mean hidden, constant,
    // permanent.
    static void TraceFlags(A& a, const std::string& path, const std::string& name) {
        a.Push({name, 1, path}).Action(Op::GetVariable).Push({"isPropertyEnumerable"});
        a.Action(Op::CallMethod).Action(Op::Not).Action(Op::Trace);
        a.Push({path}).Action(Op::GetVariable).Push({name, "changed"}).Action(Op::SetMember);
        a.Push({path}).Action(Op::GetVariable).Push({name}).Action(Op::GetMember).Push({"changed"});
        a.Action(Op::Equals2).Action(Op::Not).Action(Op::Trace);
        a.Push({path})
            .Action(Op::GetVariable)
            .Push({name})
            .Action(Op::Delete)
            .Action(Op::Not)
            .Action(Op::Trace);
    }
    static void TraceExpression(A& a, const std::string& path, const std::string& member) {
        a.Push({path}).Action(Op::GetVariable).Push({member}).Action(Op::GetMember).Action(Op::Trace);
    }
};

TEST_F(BuiltinShapesTest, FlagsPerClassAndVersion) {
    struct Case {
        int version;
        const char* path;
        const char* name;
        const char* flags;  // h hidden, c constant, p permanent
    };
    const Case cases[] = {
        {6, "String.prototype", "toUpperCase", "hp"},  // the usual shape of a method
        {8, "Math", "constructor", "hcp"},
        {8, "Accessibility", "constructor", "hcp"},
        {7, "Color.prototype", "getRGB", "hcp"},
        {7, "Date", "UTC", "hcp"},
        {6, "Error.prototype", "message", ""},
        {6, "Error.prototype", "toString", ""},
        {8, "LoadVars.prototype", "contentType", "hp"},
        {8, "flash.geom.Point.prototype", "add", ""},
        {8, "flash.geom.Rectangle.prototype", "union", ""},
        {8, "flash.geom.Point", "distance", ""},
        {7, "Mouse", "_listeners", "hcp"},
        {8, "MovieClipLoader.prototype", "addListener", "hp"},
        {5, "RemoteLSOUsage", "getURLPageSupport", "h"},
        {7, "RemoteLSOUsage", "getURLPageSupport", "h"},
        {7, "RemoteLSOUsage", "prototype", "hp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + "." + c.name + " in version " + std::to_string(c.version));
        SetVersion(c.version);
        A a;
        TraceFlags(a, c.path, c.name);
        std::string flags = c.flags;
        auto has = [&](char f) { return std::string(flags.find(f) != std::string::npos ? "true" : "false"); };
        EXPECT_EQ(Run(a), (std::vector<std::string>{has('h'), has('c'), has('p')}));
    }
}

// Functions the player defines by script have a prototype object that knows them as
// its constructor; its native methods have none.
TEST_F(BuiltinShapesTest, ScriptDefinedFunctionsHavePrototypes) {
    SetVersion(8);
    const std::pair<const char*, bool> cases[] = {
        {"Camera.get", true},
        {"Object.prototype.toLocaleString", true},
        {"AsBroadcaster.initialize", true},
        {"flash.geom.Point.distance", true},
        {"XML.prototype.onLoad", true},
        {"RemoteLSOUsage.getURLPageSupport", true},
        {"Object.prototype.toString", false},
        {"Math.abs", false},
    };
    for (const auto& [path, script] : cases) {
        SCOPED_TRACE(path);
        A a;
        a.Push({std::string(path) + ".prototype"})
            .Action(Op::GetVariable)
            .Action(Op::TypeOf)
            .Action(Op::Trace);
        a.Push({std::string(path) + ".prototype.constructor"}).Action(Op::GetVariable);
        a.Push({path}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
        EXPECT_EQ(Run(a),
                  (std::vector<std::string>{script ? "object" : "undefined", script ? "true" : "false"}));
    }
}

// Math and Accessibility are objects made with new Object(); _global keeps the start-up
// script's variable o, null.
TEST_F(BuiltinShapesTest, ScriptObjectsKnowObject) {
    SetVersion(6);
    A a;
    a.Push({"Math.constructor"}).Action(Op::GetVariable).Push({"Object"}).Action(Op::GetVariable);
    a.Action(Op::Equals2).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "null"}));
}

// An array's length reads back what was written to it until its elements change; a
// String object's length is an ordinary own property.
TEST_F(BuiltinShapesTest, LengthsReadBackWhatWasWritten) {
    SetVersion(7);
    A a;
    MakeArray(a, "list", {});
    SetMember(a, "list", "length", "hello");
    TraceMember(a, "list", "length");
    CallAndDrop(a, "list", "push", {1});
    TraceMember(a, "list", "length");
    SetMember(a, "list", "length", 3);
    TraceMember(a, "list", "length");
    a.Push({"s", "abc", 1, "String"}).Action(Op::NewObject).Action(Op::SetVariable);
    TraceMember(a, "s", "length");
    SetMember(a, "s", "length", "hello");
    TraceMember(a, "s", "length");
    TraceExpression(a, "String.prototype", "length");
    a.Push({"abcd"}).Push({"length"}).Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"hello", "1", "3", "3", "hello", "undefined", "4"}));
}

// Each broadcaster has a broadcastMessage of its own. Before version 6 AsBroadcaster and
// the listener methods of Key are there, hidden by their version bits.
TEST_F(BuiltinShapesTest, BroadcastersAndVersionBits) {
    SetVersion(6);
    A a;
    a.Push({"Mouse.broadcastMessage"}).Action(Op::GetVariable);
    a.Push({"Key.broadcastMessage"}).Action(Op::GetVariable).Action(Op::Equals2).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"false"}));

    SetVersion(5);
    A older;
    older.Push({"AsBroadcaster"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    older.Push({"Key.addListener"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    // ASSetPropFlags(_global, "AsBroadcaster", 0, 128) clears the version 6 bit.
    older.Push({128, 0, "AsBroadcaster", "_global"}).Action(Op::GetVariable);
    older.Push({4, "ASSetPropFlags"}).Action(Op::CallFunction).Action(Op::Pop);
    older.Push({"AsBroadcaster"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(Run(older), (std::vector<std::string>{"undefined", "undefined", "function"}));
}
