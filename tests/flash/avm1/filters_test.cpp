// The flash.filters classes as objects: defaults, clamping of what scripts write,
// arrays copied in and out, clone, and the kinds' prototypes chained to BitmapFilter.
#include "tests/flash/avm1/script_objects_fixture.h"

class FiltersTest : public ScriptObjectsFixture {
protected:
    void SetUp() override { SetVersion(8); }
};

TEST_F(FiltersTest, DefaultsOfEachKind) {
    struct Case {
        const char* cls;
        const char* member;
        const char* value;
    };
    for (const auto& c : std::vector<Case>{
             {"DropShadowFilter", "distance", "4"},
             {"DropShadowFilter", "angle", "45"},
             {"DropShadowFilter", "color", "0"},
             {"DropShadowFilter", "hideObject", "false"},
             {"BlurFilter", "blurX", "4"},
             {"BlurFilter", "quality", "1"},
             {"GlowFilter", "color", "16711680"},
             {"GlowFilter", "blurY", "6"},
             {"GlowFilter", "strength", "2"},
             {"BevelFilter", "highlightColor", "16777215"},
             {"BevelFilter", "type", "inner"},
             {"GradientGlowFilter", "colors", ""},
             {"ConvolutionFilter", "divisor", "1"},
             {"ConvolutionFilter", "preserveAlpha", "true"},
             {"ConvolutionFilter", "alpha", "0"},
             {"ColorMatrixFilter", "matrix", "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"},
             {"DisplacementMapFilter", "mode", "wrap"},
         }) {
        A a;
        Make(a, "f", "filters", c.cls, {});
        TraceMember(a, "f", c.member);
        EXPECT_EQ(RunOne(a), c.value) << c.cls << "." << c.member;
    }
}

TEST_F(FiltersTest, WritesAreClamped) {
    struct Case {
        const char* cls;
        const char* member;
        A::PushValue written;
        const char* read;
    };
    for (const auto& c : std::vector<Case>{
             {"BlurFilter", "blurX", 1000.0, "255"},
             {"BlurFilter", "blurY", -3.0, "0"},
             {"BlurFilter", "quality", 99.0, "15"},
             {"BlurFilter", "quality", 2.7, "2"},
             {"GlowFilter", "alpha", 3.0, "1"},
             {"GlowFilter", "color", -1.0, "16777215"},
             {"GlowFilter", "strength", 300.0, "255"},
             {"DropShadowFilter", "inner", 1.0, "true"},
             {"BevelFilter", "type", "outer", "outer"},
             {"BevelFilter", "type", "sideways", "full"},
             {"ConvolutionFilter", "matrixX", 40.0, "15"},
         }) {
        A a;
        Make(a, "f", "filters", c.cls, {});
        SetMember(a, "f", c.member, c.written);
        TraceMember(a, "f", c.member);
        EXPECT_EQ(RunOne(a), c.read) << c.cls << "." << c.member;
    }
}

TEST_F(FiltersTest, ConstructorArgumentsInOrder) {
    A a;
    Make(a, "f", "filters", "DropShadowFilter", {10.0, 90.0, 255.0, 0.5, 2.0, 3.0, 1.5, 3.0, true});
    for (const char* m : {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality",
                          "inner", "knockout"})
        TraceMember(a, "f", m);
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{"10", "90", "255", "0.5", "2", "3", "1.5", "3", "true", "false"}));
}

TEST_F(FiltersTest, GradientArraysAreCopiesOfOneLength) {
    A a;
    MakeArray(a, "colors", {255.0, 65280.0, 16711680.0});
    MakeArray(a, "alphas", {1.0, 5.0});
    MakeArray(a, "ratios", {0.0, 300.0, 255.0});
    // f = new GradientGlowFilter(0, 0, colors, alphas, ratios)
    a.Push({"f"});
    for (const char* n : {"ratios", "alphas", "colors"}) a.Push({n}).Action(Op::GetVariable);
    a.Push({0.0, 0.0, 5, "flash"}).Action(Op::GetVariable).Push({"filters"}).Action(Op::GetMember);
    a.Push({"GradientGlowFilter"}).Action(Op::NewMethod).Action(Op::SetVariable);
    TraceMember(a, "f", "colors");
    TraceMember(a, "f", "alphas");
    TraceMember(a, "f", "ratios");
    // Changing the array read back leaves the filter as it was.
    a.Push({"got"}).Push({"f"}).Action(Op::GetVariable).Push({"colors"}).Action(Op::GetMember);
    a.Action(Op::SetVariable);
    a.Push({"got"}).Action(Op::GetVariable).Push({"0", 7.0}).Action(Op::SetMember);
    TraceMember(a, "f", "colors");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"255,65280", "1,1", "0,255", "255,65280"}));
}

TEST_F(FiltersTest, CloneCopiesValuesAndKind) {
    A a;
    Make(a, "f", "filters", "BlurFilter", {7.0, 8.0, 2.0});
    a.Push({"g"});
    Call(a, "f", "clone", {});
    a.Action(Op::SetVariable);
    SetMember(a, "f", "blurX", 1.0);
    TraceMember(a, "g", "blurX");
    TraceMember(a, "g", "blurY");
    a.Push({"g"}).Action(Op::GetVariable);
    PushClass(a, "filters", "BlurFilter");
    a.Action(Op::InstanceOf).Action(Op::Trace);
    a.Push({"g"}).Action(Op::GetVariable);
    PushClass(a, "filters", "BitmapFilter");
    a.Action(Op::InstanceOf).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"7", "8", "true", "true"}));
}

TEST_F(FiltersTest, ConvolutionGivenItsColourButNoAlphaIsOpaque) {
    struct Case {
        std::vector<A::PushValue> args;  // matrixX, matrixY, matrix, divisor, bias, preserveAlpha, clamp, ...
        const char* alpha;
    };
    for (const auto& c : std::vector<Case>{
             {{3.0, 3.0, A::Null{}, 9.0, 0.0, true, true}, "0"},
             {{3.0, 3.0, A::Null{}, 9.0, 0.0, true, true, 128.0}, "1"},
             {{3.0, 3.0, A::Null{}, 9.0, 0.0, true, true, 128.0, 0.5}, "0.5"},
         }) {
        A a;
        Make(a, "f", "filters", "ConvolutionFilter", c.args);
        TraceMember(a, "f", "alpha");
        EXPECT_EQ(RunOne(a), c.alpha) << c.args.size() << " arguments";
    }
}
