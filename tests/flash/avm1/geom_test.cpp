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
    // ASSetPropFlags(_global, "flash", 0, 0x1000): shows the packages to older movies.
    static void ShowPackages(A& a) {
        a.Push({0x1000, 0, "flash", "_global"}).Action(Op::GetVariable).Push({4, "ASSetPropFlags"});
        a.Action(Op::CallFunction).Action(Op::Pop);
    }
};

TEST_F(GeomTest, PointMethods) {
    SetVersion(8);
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
    SetVersion(8);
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

// The flash packages are there from version 6 on, hidden before version 8 until a
// script clears their flag; version 5 movies have none to show.
TEST_F(GeomTest, PackagesByVersion) {
    struct Case {
        int version;
        bool show;
        const char* type;
    };
    for (const Case& c : std::vector<Case>{
             {5, false, "undefined"},
             {5, true, "undefined"},
             {7, false, "undefined"},
             {7, true, "object"},
             {8, false, "object"},
         }) {
        SetVersion(c.version);
        A a;
        if (c.show) ShowPackages(a);
        a.Push({"flash"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), c.type) << c.version << " " << c.show;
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
    ShowPackages(a);
    Make(a, "c", "ColorTransform", {});
    TraceMember(a, "c", "redOffset");
    a.Push({"c"}).Action(Op::GetVariable).Push({"alphaMultiplier", "x"}).Action(Op::SetMember);
    TraceMember(a, "c", "alphaMultiplier");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "x"}));
}

TEST_F(GeomTest, MatrixMethods) {
    SetVersion(8);
    struct Case {
        const char* method;
        Args args;
        const char* after;  // the matrix afterwards
    };
    // From (a=2, b=3, c=5, d=7, tx=9, ty=11).
    for (const auto& c : std::vector<Case>{
             {"identity", {}, "(a=1, b=0, c=0, d=1, tx=0, ty=0)"},
             {"invert", {}, "(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)"},
             {"scale", {3, 5}, "(a=6, b=15, c=15, d=35, tx=27, ty=55)"},
             {"translate", {1, -1}, "(a=2, b=3, c=5, d=7, tx=10, ty=10)"},
             {"rotate", {0}, "(a=2, b=3, c=5, d=7, tx=9, ty=11)"},
             // Left-out translation is 0; a left-out angle is NaN for a box, 0 for a gradient.
             {"createBox", {2, 3, 0}, "(a=2, b=0, c=0, d=3, tx=0, ty=0)"},
             {"createBox", {2, 3}, "(a=NaN, b=NaN, c=NaN, d=NaN, tx=0, ty=0)"},
             {"createBox", {2, 3, 0, "s"}, "(a=2, b=0, c=0, d=3, tx=s, ty=0)"},
             {"createGradientBox", {200, 300}, "(a=0.1220703125, b=0, c=0, d=0.18310546875, tx=100, ty=150)"},
             {"createGradientBox",
              {40, 40, 0, "s"},
              "(a=0.0244140625, b=0, c=0, d=0.0244140625, tx=s20, ty=20)"},
         }) {
        A a;
        Make(a, "m", "Matrix", {2, 3, 5, 7, 9, 11});
        TraceCall(a, "m", c.method, c.args);
        a.Push({"m"}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", c.after})) << c.method;
    }
}

TEST_F(GeomTest, MatrixConstructionAndPoints) {
    SetVersion(8);
    A a;
    Make(a, "m", "Matrix", {});
    a.Push({"m"}).Action(Op::GetVariable).Action(Op::Trace);
    Make(a, "m", "Matrix", {1, 2});  // the arguments left out stay undefined
    a.Push({"m"}).Action(Op::GetVariable).Action(Op::Trace);
    Make(a, "m", "Matrix", {2, 3, 5, 7, 11, 13});
    Make(a, "p", "Point", {1, 1});
    for (const char* method : {"transformPoint", "deltaTransformPoint"}) {
        a.Push({"p"}).Action(Op::GetVariable).Push({1, "m"}).Action(Op::GetVariable).Push({method});
        a.Action(Op::CallMethod).Action(Op::Trace);
    }
    // concat applies this matrix first, then the argument.
    Make(a, "n", "Matrix", {1, 0, 0, 1, 5, 6});
    a.Push({"n"}).Action(Op::GetVariable).Push({1, "m"}).Action(Op::GetVariable).Push({"concat"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    a.Push({"m"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{
                          "(a=1, b=0, c=0, d=1, tx=0, ty=0)",
                          "(a=1, b=2, c=undefined, d=undefined, tx=undefined, ty=undefined)", "(x=18, y=23)",
                          "(x=7, y=10)", "(a=2, b=3, c=5, d=7, tx=16, ty=19)"}));
}

// Matrix and Transform are there for older movies too, but before version 8 a
// Transform is tied to no clip.
TEST_F(GeomTest, MatrixAndTransformBeforeVersion8) {
    SetVersion(6);
    A a;
    ShowPackages(a);
    for (const char* cls : {"Matrix", "Transform"}) {
        a.Push({"flash"}).Action(Op::GetVariable).Push({"geom"}).Action(Op::GetMember);
        a.Push({cls}).Action(Op::GetMember).Action(Op::TypeOf).Action(Op::Trace);
    }
    // t = new flash.geom.Transform(_root); trace(t.matrix)
    a.Push({"t", "_root"}).Action(Op::GetVariable).Push({1, "flash"}).Action(Op::GetVariable);
    a.Push({"geom"}).Action(Op::GetMember).Push({"Transform"}).Action(Op::NewMethod).Action(Op::SetVariable);
    TraceMember(a, "t", "matrix");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"function", "function", "undefined"}));
    SetVersion(8);
    EXPECT_NE(Run(a).back(), "undefined");
}

// The classes reach their values as scripts would: toString joins with +, so an
// object value is asked for valueOf first; a constructor without arguments calls the
// object's own setEmpty or identity; rotate and scale go through its own concat, and
// invert through its own deltaTransformPoint.
TEST_F(GeomTest, MethodsGoThroughTheObjectsOwnMethods) {
    SetVersion(8);
    // name.method = function() { trace(text); return result; }
    auto replace = [](A& a, const std::string& name, const std::string& method, const std::string& text,
                      A::PushValue result) {
        A body;
        body.Push({text}).Action(Op::Trace).Push({result}).Action(Op::Return);
        a.Push({name}).Action(Op::GetVariable).Push({method}).DefineFunction("", {}, body);
        a.Action(Op::SetMember);
    };
    // The prototypes, as the constructors give them.
    auto prototype = [](A& a, const std::string& name, const std::string& cls) {
        a.Push({name, "flash"}).Action(Op::GetVariable).Push({"geom"}).Action(Op::GetMember);
        a.Push({cls}).Action(Op::GetMember).Push({"prototype"}).Action(Op::GetMember).Action(Op::SetVariable);
    };
    // A plain object holding a matrix's fields, with the Matrix method `method`.
    auto fake = [](A& a, const std::string& method) {
        a.Push({"f", "a", 3, "b", 2, "c", 5, "d", 3, "tx", 5, "ty", 5, 6}).Action(Op::InitObject);
        a.Action(Op::SetVariable);
        a.Push({"f"}).Action(Op::GetVariable).Push({method, "mp"}).Action(Op::GetVariable);
        a.Push({method}).Action(Op::GetMember);
        a.Action(Op::SetMember);
    };
    A a;
    a.Push({"v", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    replace(a, "v", "valueOf", "valueOf", 7);
    replace(a, "v", "toString", "toString", "text");
    Make(a, "p", "Point", {1});
    a.Push({"p"}).Action(Op::GetVariable).Push({"y", "v"}).Action(Op::GetVariable).Action(Op::SetMember);
    a.Push({"p"}).Action(Op::GetVariable).Action(Op::Trace);

    prototype(a, "rp", "Rectangle");
    replace(a, "rp", "setEmpty", "setEmpty", 0);
    Make(a, "r", "Rectangle", {});
    TraceMember(a, "r", "width");
    prototype(a, "mp", "Matrix");
    replace(a, "mp", "identity", "identity", 0);
    Make(a, "m", "Matrix", {});
    TraceMember(a, "m", "a");

    fake(a, "rotate");
    TraceCall(a, "f", "rotate", {1});
    TraceMember(a, "f", "a");
    fake(a, "scale");
    TraceCall(a, "f", "scale", {2, 2});
    TraceMember(a, "f", "a");
    fake(a, "invert");
    TraceCall(a, "f", "invert", {});
    TraceMember(a, "f", "a");
    TraceMember(a, "f", "tx");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"valueOf", "(x=1, y=7)", "setEmpty", "undefined", "identity",
                                                "undefined", "undefined", "3", "undefined", "3", "undefined",
                                                "-3", "NaN"}));
}

// createBox rotates first and scales after, so b takes the vertical scale and c the
// horizontal one.
TEST_F(GeomTest, CreateBoxScalesAfterRotating) {
    SetVersion(8);
    A a;
    Make(a, "m", "Matrix", {});
    TraceCall(a, "m", "createBox", {2, 3, M_PI / 2});
    for (const char* field : {"b", "c"}) {
        a.Push({"m"}).Action(Op::GetVariable).Push({field}).Action(Op::GetMember);
        a.Push({1, "Math"}).Action(Op::GetVariable).Push({"round"}).Action(Op::CallMethod).Action(Op::Trace);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "3", "-2"}));
}
