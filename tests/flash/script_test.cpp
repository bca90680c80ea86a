// Frame scripts run in the order movies rely on, and scripts with functions and
// objects produce the output a movie author expects.
#include <gtest/gtest.h>

#include <limits>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

std::vector<std::string> TracesOf(const ActionAssembler& script, int version = 6) {
    SwfBuilder swf(version, 100, 100, 12);
    swf.DoAction(script.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    return movie.Traces();
}

// function add(a, b) { return a + b; }
ActionAssembler AddFunction() {
    ActionAssembler body;
    body.Push({"a"})
        .Action(Op::GetVariable)
        .Push({"b"})
        .Action(Op::GetVariable)
        .Action(Op::Add2)
        .Action(Op::Return);
    ActionAssembler a;
    a.DefineFunction("add", {"a", "b"}, body);
    return a;
}

}  // namespace

// A frame's scripts and the first frames of the clips it places run in the order of
// the frame's tags.
TEST(MovieScripts, FrameScriptsRunInTheOrderOfTheTagsWithTheFirstFramesOfPlacedClips) {
    SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    sprite.DoAction(TraceAction("child"));
    sprite.ShowFrame();
    uint16_t id = swf.DefineSprite(sprite);
    swf.DoAction(TraceAction("parent before"));
    swf.Place(id, 1);
    swf.DoAction(TraceAction("parent 1"));
    swf.ShowFrame();
    swf.DoAction(TraceAction("parent 2"));
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"parent before", "child", "parent 1"}));
    movie.Frames(1);
    EXPECT_EQ(movie.Traces().back(), "parent 2");
    movie.Frames(1);  // looped: frame 1 runs again, the child stays
    EXPECT_EQ(movie.Traces().back(), "parent 1");
    EXPECT_EQ(movie.Traces().size(), 6u);
}

TEST(MovieScripts, InitActionsRunOnceBeforeFrameScripts) {
    SwfBuilder swf(6, 100, 100, 12);
    auto sprite = swf.Sprite();
    sprite.ShowFrame();
    uint16_t clipId = swf.DefineSprite(sprite);
    swf.DoAction(TraceAction("frame"));
    swf.DoInitAction(clipId, TraceAction("init"));
    swf.ShowFrame();
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"init", "frame", "frame"}));
}

TEST(MovieScripts, FunctionsTakeArgumentsAndReturnValues) {
    ActionAssembler a = AddFunction();
    // trace(add(2, 3)); trace(add("2", 3));
    a.Push({3, 2, 2, "add"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({3, "2", 2, "add"}).Action(Op::CallFunction).Action(Op::Trace);
    EXPECT_EQ(TracesOf(a), (std::vector<std::string>{"5", "23"}));
}

TEST(MovieScripts, RegisterFunctionsKeepLocalsApart) {
    // function square(x) { var r = x * x; return r; }  (DefineFunction2, x in r1)
    ActionAssembler body;
    body.Push({ActionAssembler::Register{1}, ActionAssembler::Register{1}})
        .Action(Op::Multiply)
        .StoreRegister(2)
        .Action(Op::Pop)
        .Push({ActionAssembler::Register{2}})
        .Action(Op::Return);
    ActionAssembler a;
    a.DefineFunction2("square", 3,
                      swfbuild::kSuppressThis | swfbuild::kSuppressArguments | swfbuild::kSuppressSuper,
                      {{1, "x"}}, body);
    a.Push({"r", "outside"}).Action(Op::SetVariable);
    a.Push({7, 1, "square"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({"r"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(TracesOf(a), (std::vector<std::string>{"49", "outside"}));
}

TEST(MovieScripts, ObjectsHoldPropertiesAndShareMethodsThroughPrototypes) {
    ActionAssembler a;
    // var o = {name: "box", size: 4}; trace(o.name); o.size += 1; trace(o.size);
    a.Push({"o", "name", "box", "size", 4, 2}).Action(Op::InitObject).Action(Op::DefineLocal);
    a.Push({"o"}).Action(Op::GetVariable).Push({"name"}).Action(Op::GetMember).Action(Op::Trace);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"size", "o"})
        .Action(Op::GetVariable)
        .Push({"size"})
        .Action(Op::GetMember)
        .Action(Op::Increment)
        .Action(Op::SetMember);
    a.Push({"o"}).Action(Op::GetVariable).Push({"size"}).Action(Op::GetMember).Action(Op::Trace);

    // function Point(x) { this.x = x; }
    ActionAssembler ctor;
    ctor.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"x", "x"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    a.DefineFunction("Point", {"x"}, ctor);
    // Point.prototype.twice = function () { return this.x * 2; };
    ActionAssembler twice;
    twice.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"x"})
        .Action(Op::GetMember)
        .Push({2})
        .Action(Op::Multiply)
        .Action(Op::Return);
    a.Push({"Point"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember).Push({"twice"});
    a.DefineFunction("", {}, twice).Action(Op::SetMember);
    // var p = new Point(21); trace(p.twice()); trace(p instanceof Point);
    a.Push({"p", 21, 1, "Point"}).Action(Op::NewObject).Action(Op::DefineLocal);
    a.Push({0, "p"}).Action(Op::GetVariable).Push({"twice"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"p"})
        .Action(Op::GetVariable)
        .Push({"Point"})
        .Action(Op::GetVariable)
        .Action(Op::InstanceOf)
        .Action(Op::Trace);
    EXPECT_EQ(TracesOf(a), (std::vector<std::string>{"box", "5", "42", "true"}));
}

TEST(MovieScripts, LoopsRunToTheirEnd) {
    // var i = 0; var sum = 0; while (i < 100) { sum += i; i++; } trace(sum);
    ActionAssembler a;
    auto top = a.NewLabel(), done = a.NewLabel();
    a.Push({"i", 0}).Action(Op::SetVariable).Push({"sum", 0}).Action(Op::SetVariable);
    a.Bind(top);
    a.Push({"i"}).Action(Op::GetVariable).Push({100}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({"sum", "sum"})
        .Action(Op::GetVariable)
        .Push({"i"})
        .Action(Op::GetVariable)
        .Action(Op::Add2)
        .Action(Op::SetVariable);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Jump(top);
    a.Bind(done);
    a.Push({"sum"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(TracesOf(a), std::vector<std::string>{"4950"});
}

// Script depths are ECMAScript 32-bit integers: 4294967295 is depth -1. Depths above
// 2130690044 make no clip, and depths outside -16384 to 2130690044 swap nothing; empty
// clips may go below -16384.
TEST(Scripts, DepthsWrapLikeScriptIntegersAndStayInTheScriptRange) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    auto create = [&](const char* name, double depth) {
        a.Push({depth, name, 2, "_root"})
            .Action(Op::GetVariable)
            .Push({"createEmptyMovieClip"})
            .Action(Op::CallMethod);
        a.Push({0}).Action(Op::StackSwap).Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Trace);
    };
    create("wrapped", 4294967295.0);
    create("top", 2147483647.0);
    create("bottom", -2147483648.0);
    create("huge", 1e300);
    create("lowest", -16384);
    create("highest", 2130690044);
    create("below", -16385);
    a.Push({2130690045, 1, "wrapped"})
        .Action(Op::GetVariable)
        .Push({"swapDepths"})
        .Action(Op::CallMethod)
        .Action(Op::Pop);
    a.Push({0, "wrapped"})
        .Action(Op::GetVariable)
        .Push({"getDepth"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    a.Push({-4294967296.5, 1, "wrapped"})
        .Action(Op::GetVariable)
        .Push({"swapDepths"})
        .Action(Op::CallMethod)
        .Action(Op::Pop);
    a.Push({0, "wrapped"})
        .Action(Op::GetVariable)
        .Push({"getDepth"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    a.Push({0, "huge"}).Action(Op::GetVariable).Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieUnderTest t;
    ASSERT_TRUE(t.Load(swf));
    EXPECT_EQ(t.Traces(), (std::vector<std::string>{"-1", "undefined", "-2147483648", "0", "-16384",
                                                    "2130690044", "-16385", "-1", "0", "-1"}));
}

// A level's _focusrect is the movie's switch: a number before version 6, a boolean
// after, set from a value's number and left alone by what is no number. Other clips
// hold their own from version 6: null until set, then the value's truth.
TEST(Scripts, FocusRectIsTheLevelsSwitchAndEachClipsOwnSetting) {
    using Value = ActionAssembler::PushValue;
    struct Case {
        int version;
        std::vector<std::pair<const char*, Value>> writes;  // target ("a" or "_root"), value
        std::vector<std::string> traces;                    // a._focusrect, _root._focusrect
    };
    const std::vector<Case> cases{
        {6, {}, {"null", "true"}},
        {6, {{"a", 0}, {"_root", 0}}, {"false", "false"}},
        {7, {{"a", "0"}, {"_root", "1"}}, {"true", "true"}},
        {6, {{"a", "0"}}, {"false", "true"}},
        {6, {{"_root", 0}, {"_root", "text"}, {"_root", ActionAssembler::Null{}}}, {"null", "false"}},
        {6, {{"a", true}, {"a", ActionAssembler::Undefined{}}}, {"null", "true"}},
        {5, {}, {"undefined", "1"}},
        {5, {{"a", true}, {"_root", false}}, {"undefined", "0"}},
    };
    for (const Case& c : cases) {
        ActionAssembler a;
        a.Push({1, "a", 2, "createEmptyMovieClip"}).Action(Op::CallFunction).Action(Op::Pop);
        for (const auto& [target, value] : c.writes)
            a.Push({target}).Action(Op::GetVariable).Push({"_focusrect", value}).Action(Op::SetMember);
        for (const char* target : {"a", "_root"})
            a.Push({target})
                .Action(Op::GetVariable)
                .Push({"_focusrect"})
                .Action(Op::GetMember)
                .Action(Op::Trace);
        EXPECT_EQ(TracesOf(a.End(), c.version), c.traces)
            << "version " << c.version << ", case " << &c - cases.data();
    }
}

// A movie whose file attributes ask for the network plays in the network sandbox;
// others, and movies without the attributes, in the local-file one.
TEST(MovieScripts, SandboxTypeFollowsTheFileAttributes) {
    struct Case {
        int attributes;  // -1: no FileAttributes tag
        const char* sandbox;
    };
    for (const Case& c : std::vector<Case>{
             {-1, "localWithFile"},
             {0x00, "localWithFile"},
             {0x08, "localWithFile"},
             {0x01, "localWithNetwork"},
             {0x09, "localWithNetwork"},
         }) {
        SwfBuilder swf(8, 100, 100, 12);
        if (c.attributes >= 0) swf.FileAttributes(uint32_t(c.attributes));
        ActionAssembler a;
        a.Push({"System"}).Action(Op::GetVariable).Push({"security"}).Action(Op::GetMember);
        a.Push({"sandboxType"}).Action(Op::GetMember).Action(Op::Trace);
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        EXPECT_EQ(movie.Traces(), (std::vector<std::string>{c.sandbox})) << c.attributes;
    }
}
