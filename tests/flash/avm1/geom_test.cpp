#include <cmath>

#include "tests/flash/avm1/vm_fixture.h"

class GeomTest : public VmFixture {
protected:
    using Args = std::vector<A::PushValue>;
    // name = new flash.geom.<cls>(args...)
    static void Make(A& a, const std::string& name, const std::string& cls, const Args& args) {
        a.Push({name});
        Args pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back("flash");
        a.Push(pushed)
            .Action(Op::GetVariable)
            .Push({"geom"})
            .Action(Op::GetMember)
            .Push({cls})
            .Action(Op::NewMethod)
            .Action(Op::SetVariable);
    }
    // trace(name.method(args...))
    static void TraceCall(A& a, const std::string& name, const std::string& method, const Args& args) {
        Args pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back(name);
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Trace);
    }
    static void TraceMember(A& a, const std::string& name, const std::string& member) {
        a.Push({name}).Action(Op::GetVariable).Push({member}).Action(Op::GetMember).Action(Op::Trace);
    }
};

TEST_F(GeomTest, PointMethods) {
    struct Case {
        const char* method;
        Args args;  // "q" is the Point (3, 4)
        const char* result;
    };
    for (const auto& c : std::vector<Case>{
             {"toString", {}, "(x=1, y=2)"},
             {"clone", {}, "(x=1, y=2)"},
             {"add", {A::Undefined{}}, "(x=NaN, y=NaN)"},
             {"equals", {1}, "false"},
         }) {
        A a;
        Make(a, "p", "Point", {1, 2});
        TraceCall(a, "p", c.method, c.args);
        EXPECT_EQ(RunOne(a), c.result) << c.method;
    }
    A a;
    Make(a, "p", "Point", {1, 2});
    Make(a, "q", "Point", {3, 4});
    a.Push({"q"})
        .Action(Op::GetVariable)
        .Push({1, "p"})
        .Action(Op::GetVariable)
        .Push({"add"})
        .Action(Op::CallMethod);
    a.Action(Op::Trace);
    TraceMember(a, "q", "length");
    Make(a, "r", "Point", {"a"});  // one argument: y stays undefined, x keeps its type
    a.Push({"r"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"(x=4, y=6)", "5", "(x=a, y=undefined)"}));
}

TEST_F(GeomTest, RectangleMethodsAndEdges) {
    struct Case {
        const char* method;
        Args args;
        const char* result;
        const char* after;
    };
    // From (x=1, y=3, w=5, h=7).
    for (const auto& c : std::vector<Case>{
             {"contains", {1, 3}, "true", "(x=1, y=3, w=5, h=7)"},
             {"contains", {6, 3}, "false", "(x=1, y=3, w=5, h=7)"},
             {"contains", {1}, "undefined", "(x=1, y=3, w=5, h=7)"},  // a comparison with NaN
             {"isEmpty", {}, "false", "(x=1, y=3, w=5, h=7)"},
             {"inflate", {1, 2}, "undefined", "(x=0, y=1, w=7, h=11)"},
             {"offset", {1, "a"}, "undefined", "(x=2, y=NaN, w=5, h=7)"},
             {"setEmpty", {}, "undefined", "(x=0, y=0, w=0, h=0)"},
         }) {
        A a;
        Make(a, "r", "Rectangle", {1, 3, 5, 7});
        TraceCall(a, "r", c.method, c.args);
        a.Push({"r"}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.result, c.after})) << c.method;
    }
    A a;
    Make(a, "r", "Rectangle", {1, 3, 5, 7});
    Make(a, "s", "Rectangle", {3, 5, 7, 9});
    for (const char* method : {"intersection", "union", "intersects"}) {
        a.Push({"s"}).Action(Op::GetVariable).Push({1, "r"}).Action(Op::GetVariable).Push({method});
        a.Action(Op::CallMethod).Action(Op::Trace);
    }
    for (const char* member : {"right", "bottom", "topLeft", "bottomRight", "size"})
        TraceMember(a, "r", member);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"(x=3, y=5, w=3, h=5)", "(x=1, y=3, w=9, h=11)", "true", "6",
                                                "10", "(x=1, y=3)", "(x=6, y=10)", "(x=5, y=7)"}));
}

// The flash packages are there from version 6 on.
TEST_F(GeomTest, PackagesByVersion) {
    for (int version : {5, 6}) {
        SetVersion(version);
        A a;
        a.Push({"flash"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), version == 5 ? "undefined" : "object") << version;
    }
}

TEST_F(GeomTest, ColorTransform) {
    SetVersion(8);
    A a;
    Make(a, "c", "ColorTransform", {});
    a.Push({"c"}).Action(Op::GetVariable).Action(Op::Trace);
    Make(a, "d", "ColorTransform", {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5});
    a.Push({"d"}).Action(Op::GetVariable).Push({1, "d"}).Action(Op::GetVariable).Push({"concat"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    a.Push({"d"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"c"}).Action(Op::GetVariable).Push({"rgb", 0x123456}).Action(Op::SetMember);
    a.Push({"c"}).Action(Op::GetVariable).Action(Op::Trace);
    TraceMember(a, "c", "rgb");
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{
                  "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, "
                  "greenOffset=0, blueOffset=0, alphaOffset=0)",
                  "(redMultiplier=0.25, greenMultiplier=2.25, blueMultiplier=6.25, alphaMultiplier=12.25, "
                  "redOffset=6.75, greenOffset=13.75, blueOffset=22.75, alphaOffset=33.75)",
                  "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=18, "
                  "greenOffset=52, blueOffset=86, alphaOffset=0)",
                  "1193046"}));
}

// Before version 8 the fields are not seen: reads give undefined, and a write makes an
// ordinary property.
TEST_F(GeomTest, ColorTransformFieldsBeforeVersion8) {
    SetVersion(7);
    A a;
    Make(a, "c", "ColorTransform", {});
    TraceMember(a, "c", "redOffset");
    a.Push({"c"}).Action(Op::GetVariable).Push({"alphaMultiplier", "x"}).Action(Op::SetMember);
    TraceMember(a, "c", "alphaMultiplier");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "x"}));
}
