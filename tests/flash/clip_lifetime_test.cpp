// Scripts that remove or replace clips while other script state still refers to them,
// and clips whose script objects nothing but the clip refers to: the movie goes on,
// what referred to a removed clip acts on nothing, and a living clip keeps its
// variables through collections. Each case once read freed memory (the sanitizer
// configuration shows it).
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

struct Case {
    const char* behaviour;
    ActionAssembler firstFrame;
    ActionAssembler secondFrame;
    std::vector<std::string> traces;
};

// Plays a two-frame movie (version 7) holding one script per frame; returns what it traced.
std::vector<std::string> TracesOf(const Case& c) {
    SwfBuilder swf(7, 100, 100, 12);
    swf.DoAction(c.firstFrame.Bytes());
    swf.ShowFrame();
    ActionAssembler last = c.secondFrame;
    last.Action(Op::Stop);
    swf.DoAction(last.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    movie.Frames(2);
    return movie.Traces();
}

// alias = _root.createEmptyMovieClip(name, depth)
ActionAssembler CreateClip(const std::string& name, int depth, const std::string& alias) {
    ActionAssembler a;
    a.Push({alias, depth, name, 2, "_root"}).Action(Op::GetVariable).Push({"createEmptyMovieClip"});
    a.Action(Op::CallMethod).Action(Op::SetVariable);
    return a;
}

// The clip "mc" at depth 1, then tellTarget("mc") { removeMovieClip("/mc"); body }.
ActionAssembler RemoveInsideTellTarget(const ActionAssembler& body) {
    ActionAssembler a = CreateClip("mc", 1, "held");
    a.SetTarget("mc").Push({"/mc"}).Action(Op::RemoveSprite);
    a.RawBytes(body.Bytes());
    a.SetTarget("").Trace("after");
    return a;
}

// for (i = 0; i < count; i++) new Object();  -- enough garbage to start a collection
ActionAssembler Garbage(int count) {
    ActionAssembler a;
    auto loop = a.NewLabel();
    auto done = a.NewLabel();
    a.Push({"i", 0}).Action(Op::SetVariable);
    a.Bind(loop);
    a.Push({"i"}).Action(Op::GetVariable).Push({count}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({0, "Object"}).Action(Op::NewObject).Action(Op::Pop);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Jump(loop);
    a.Bind(done);
    return a;
}

Case DuplicateOverItself() {
    // r = held.duplicateMovieClip("copy", 5) where held is at depth 5: the copy replaces it.
    ActionAssembler a = CreateClip("mc", 5, "held");
    a.Push({"r", 5, "copy", 2, "held"}).Action(Op::GetVariable).Push({"duplicateMovieClip"});
    a.Action(Op::CallMethod).Action(Op::SetVariable);
    a.Push({"r"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"held"}).Action(Op::GetVariable).Action(Op::Trace);
    return {"a duplicate at its source's depth replaces the source", a, {}, {"_level0.copy", ""}};
}

Case FunctionCallOnRemovedTarget() {
    // A plain call passes the current target's object as this.
    ActionAssembler body;
    body.Push({0, "f"}).Action(Op::CallFunction).Action(Op::Trace);
    return {"a call inside tellTarget of a removed clip",
            RemoveInsideTellTarget(body),
            {},
            {"undefined", "after"}};
}

Case RootOfRemovedTarget() {
    ActionAssembler body;
    body.Push({"_root"}).Action(Op::GetVariable).Push({"mark"}).Action(Op::GetMember).Action(Op::Trace);
    ActionAssembler a;
    a.Push({"mark", "root"}).Action(Op::SetVariable);
    a.RawBytes(RemoveInsideTellTarget(body).Bytes());
    return {"_root inside tellTarget of a removed clip", a, {}, {"root", "after"}};
}

Case ClipObjectOutlivesCollection() {
    // Only the clip refers to its script object; a collection must keep it.
    ActionAssembler first = CreateClip("mc", 1, "unused");
    first.Push({"unused", ActionAssembler::Null{}}).Action(Op::SetVariable);
    first.Push({"mc"}).Action(Op::GetVariable).Push({"kept", "yes"}).Action(Op::SetMember);
    first.RawBytes(Garbage(25000).Bytes());
    ActionAssembler second;
    second.Push({"mc"}).Action(Op::GetVariable).Push({"kept"}).Action(Op::GetMember).Action(Op::Trace);
    return {"a clip's variables survive a collection", first, second, {"yes"}};
}

Case ReferenceToRemovedClipAfterCollection() {
    // A variable still names a removed clip when the collector runs and afterwards.
    ActionAssembler first = CreateClip("mc", 1, "held");
    first.Push({0, "held"}).Action(Op::GetVariable).Push({"removeMovieClip"}).Action(Op::CallMethod);
    first.Action(Op::Pop);
    first.RawBytes(Garbage(25000).Bytes());
    ActionAssembler second;
    second.Push({"held"}).Action(Op::GetVariable).Push({"_name"}).Action(Op::GetMember).Action(Op::Trace);
    second.Push({1, "mc", 2, "_root"}).Action(Op::GetVariable).Push({"createEmptyMovieClip"});
    second.Action(Op::CallMethod).Action(Op::Pop);
    second.Push({"held"}).Action(Op::GetVariable).Push({"_name"}).Action(Op::GetMember).Action(Op::Trace);
    return {"a reference to a removed clip reaches nothing, then the clip placed at its path",
            first,
            second,
            {"undefined", "mc"}};
}

}  // namespace

TEST(FlashClipLifetime, ScriptsGoOnAfterTheClipTheyReferToIsRemovedOrCollected) {
    for (const Case& c : {DuplicateOverItself(), FunctionCallOnRemovedTarget(), RootOfRemovedTarget(),
                          ClipObjectOutlivesCollection(), ReferenceToRemovedClipAfterCollection()}) {
        EXPECT_EQ(TracesOf(c), c.traces) << c.behaviour;
    }
}

TEST(FlashClipLifetime, GoingBackRemovesTheClipsScriptsMadeOnTheTimelinesDepthsOnly) {
    // Frame 1 makes the clips the first time and traces them when the movie has
    // started over; frame 2 is empty. Only a and d lie in the timeline's depths.
    ActionAssembler first;
    auto again = first.NewLabel();
    auto end = first.NewLabel();
    first.Push({"made"}).Action(Op::GetVariable).If(again);
    const std::vector<std::pair<const char*, int>> clips{{"a", -1}, {"b", 0}, {"c", 1048576}, {"d", -16384}};
    for (const auto& [name, depth] : clips) first.RawBytes(CreateClip(name, depth, "x").Bytes());
    first.Push({"made", true}).Action(Op::SetVariable).Jump(end);
    first.Bind(again);
    for (const auto& [name, depth] : clips) first.Push({name}).Action(Op::GetVariable).Action(Op::Trace);
    first.Bind(end).End();
    SwfBuilder swf(7, 100, 100, 12);
    swf.DoAction(first.Bytes());
    swf.ShowFrame();
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"undefined", "_level0.b", "_level0.c", "undefined"}));
}

// A clip's script that takes its own clip off the stage ends at its next call (or
// right after the call that took it off); reading and writing go on until then, and a
// method of nothing is no call. A script whose clip stays runs to its end.
TEST(FlashClipLifetime, AClipsScriptEndsAtTheFirstCallAfterItsClipLeft) {
    // Sends the parent to its second frame without a call.
    auto gotoWithoutCall = [] {
        ActionAssembler a;
        a.SetTarget("_parent").GotoFrame(1).SetTarget("");
        return a;
    };
    struct HaltCase {
        const char* behaviour;
        ActionAssembler script;
        std::vector<std::string> tracesWhenRemoved;
        std::vector<std::string> tracesWhenKept;
    };
    std::vector<HaltCase> cases;
    {
        ActionAssembler a;
        a.Trace("before").Push({2, 1, "_parent"}).Action(Op::GetVariable).Push({"gotoAndStop"});
        a.Action(Op::CallMethod).Action(Op::Pop).Trace("after");
        cases.push_back({"the call that removes the clip", a, {"before"}, {"before", "after"}});
    }
    {
        ActionAssembler a = gotoWithoutCall();
        a.Trace("after goto")
            .Push({0, "missing"})
            .Action(Op::CallFunction)
            .Action(Op::Pop)
            .Trace("after call");
        cases.push_back(
            {"a function call after the clip left", a, {"after goto"}, {"after goto", "after call"}});
    }
    {
        ActionAssembler a = gotoWithoutCall();
        a.Push({0, "nothing"}).Action(Op::GetVariable).Push({"f"}).Action(Op::CallMethod).Action(Op::Pop);
        a.Trace("after method of nothing");
        a.Push({0, 0}).Action(Op::InitObject).Push({"f"}).Action(Op::NewMethod).Action(Op::Pop);
        a.Trace("after method");
        cases.push_back({"a method of nothing, then one of an object",
                         a,
                         {"after method of nothing"},
                         {"after method of nothing", "after method"}});
    }
    for (const HaltCase& c : cases) {
        for (bool removed : {true, false}) {
            SCOPED_TRACE(std::string(c.behaviour) + (removed ? ", clip removed" : ", clip kept"));
            SwfBuilder swf(7, 100, 100, 12);
            SpriteBuilder sprite = swf.Sprite();
            ActionAssembler script = c.script;
            sprite.DoAction(script.Action(Op::Stop).Bytes());
            sprite.ShowFrame();
            swf.Place(swf.DefineSprite(sprite), 1);
            swf.DoAction(StopAction());
            swf.ShowFrame();
            if (removed) swf.Remove(1);
            swf.ShowFrame();
            MovieUnderTest movie;
            ASSERT_TRUE(movie.Load(swf));
            movie.Frames(2);
            EXPECT_EQ(movie.Traces(), removed ? c.tracesWhenRemoved : c.tracesWhenKept);
        }
    }
}
