/*
 * Drives movie clips through scripts against a fake clip tree: a root with one child "mc" whose
 * label "intro" is frame 3. The tests cover timeline methods and actions, display properties read
 * and written by name, path and index, clone, create and remove, clip events, getURL, a clip
 * removed under a script object, and timers run by vm.BeginFrame at the host time. Each test
 * builds an A, runs it on root or on mc, and checks the fake clips, host.traces or host.urls.
 */
#include "tests/flash/avm1/vm_fixture.h"

using flash::avm1::PropertyIndex;

class MovieClipTest : public VmFixture {
protected:
    // Every test starts with mc as root's child and the label intro pointing at frame 3.
    MovieClipTest() {
        root.AddChild("mc");
        // The cast holds because the child AddChild makes here is used as a FakeClip throughout.
        mc = static_cast<FakeClip*>(root.ChildByName("mc", true));
        mc->labels["intro"] = 3;
    }
    // mc.method(args...)
    void CallMc(A& a, const std::string& method, std::vector<A::PushValue> args) {
        // Arguments go on the stack last first, then their count, then the object name. For
        // gotoAndStop(5) that is 5, 1, "mc".
        std::vector<A::PushValue> pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back("mc");
        // CallMethod takes the method name, the object, the count and the arguments; Pop drops the
        // result so it is not traced.
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Pop);
    }
    FakeClip* mc = nullptr;
};

TEST_F(MovieClipTest, TimelineMethodsReachTheClip) {
    struct Case {
        std::string method;
        std::vector<A::PushValue> args;
        int frame;
        bool playing;
    };
    // Each case starts at frame 2. The string "7" is taken as frame 7, not as a label. nextFrame
    // and prevFrame move one frame from 2 and leave the clip stopped.
    for (const auto& c : std::vector<Case>{{"gotoAndStop", {5}, 5, false},
                                           {"gotoAndPlay", {"intro"}, 3, true},
                                           {"gotoAndStop", {"7"}, 7, false},
                                           {"nextFrame", {}, 3, false},
                                           {"prevFrame", {}, 1, false},
                                           {"stop", {}, 2, false},
                                           {"play", {}, 2, true}}) {
        mc->currentFrame = 2;
        // Only the stop case starts playing, so stopping it has a visible effect; every other case
        // starts stopped.
        mc->playing = c.method == "stop";
        A a;
        CallMc(a, c.method, c.args);
        Run(a);
        EXPECT_EQ(mc->currentFrame, c.frame) << c.method;
        EXPECT_EQ(mc->playing, c.playing) << c.method;
    }
}

TEST_F(MovieClipTest, TimelineActionsActOnTheTarget) {
    A a;
    // GotoFrame counts from 0, so GotoFrame(4) lands on frame 5; Run's second argument makes mc
    // the target.
    a.GotoFrame(4).Action(Op::Stop);
    Run(a, mc);
    EXPECT_EQ(mc->currentFrame, 5);
    EXPECT_FALSE(mc->playing);
    A b;
    // The label takes mc to frame 3, and NextFrame then moves it to 4.
    b.GotoLabel("intro").Action(Op::Play).Action(Op::NextFrame);
    Run(b, mc);
    EXPECT_EQ(mc->currentFrame, 4);
    A c;
    // The string "mc:intro" names both the clip and the label, so mc stays at frame 3 even though
    // this script runs on root.
    c.Push({"mc:intro"}).GotoFrame2(true);
    // With no path the frame applies to the running timeline, root: 2 plus the 3 passed beside it
    // gives frame 5.
    c.Push({2}).GotoFrame2(false, 3);
    Run(c);
    EXPECT_EQ(mc->currentFrame, 3);
    EXPECT_EQ(root.currentFrame, 5);
}

TEST_F(MovieClipTest, DisplayPropertiesReadAndWrite) {
    A a;
    // Writes go by member name, by SetProperty index (target, index, value) and by member name
    // again. Renaming mc makes the later reads reach it as "renamed".
    a.Push({"mc"}).Action(Op::GetVariable).Push({"_x", 12.5}).Action(Op::SetMember);
    a.Push({"mc", static_cast<int32_t>(PropertyIndex::Alpha), 40}).Action(Op::SetProperty);
    a.Push({"mc"}).Action(Op::GetVariable).Push({"_visible", false}).Action(Op::SetMember);
    a.Push({"mc"}).Action(Op::GetVariable).Push({"_name", "renamed"}).Action(Op::SetMember);
    a.Push({"renamed", static_cast<int32_t>(PropertyIndex::X)}).Action(Op::GetProperty).Action(Op::Trace);
    a.Push({"renamed._alpha"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"renamed._visible"}).Action(Op::GetVariable).Action(Op::Trace);
    // _xscale was never written, so it reads 100; _currentframe reads 1 and mc's _parent traces as
    // _level0.
    a.Push({"renamed._xscale"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"renamed._currentframe"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"renamed._parent"}).Action(Op::GetVariable).Action(Op::Trace);
    // root has no parent, so typeof gives "undefined".
    a.Push({"_root._parent"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"12.5", "40", "false", "100", "1", "_level0", "undefined"}));
    // The writes reached the clip itself, not only script-side storage.
    EXPECT_EQ(mc->GetProperty(PropertyIndex::X), 12.5);
    EXPECT_EQ(mc->Name(), "renamed");
}

// getProperty and setProperty find a clip through the timeline's variables but not
// through _global.
TEST_F(MovieClipTest, PropertyPathsSkipGlobals) {
    const int32_t x = static_cast<int32_t>(PropertyIndex::X);
    A a;
    a.Push({"mc"}).Action(Op::GetVariable).Push({"_x", 12.5}).Action(Op::SetMember);
    // Stack: _global, "g", then mc's value, so SetMember stores _global.g = mc.
    a.Push({"_global"})
        .Action(Op::GetVariable)
        .Push({"g", "mc"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    // v = mc, a variable of the timeline.
    a.Push({"v", "mc"}).Action(Op::GetVariable).Action(Op::SetVariable);
    // "g" finds nothing and traces undefined; "v" reaches mc and traces 12.5.
    for (const char* path : {"g", "v"}) a.Push({path, x}).Action(Op::GetProperty).Action(Op::Trace);
    // Through "g" this write finds no clip, so the next trace still shows 12.5; through "v" it
    // sets 40.
    a.Push({"g", x, 30}).Action(Op::SetProperty);
    a.Push({"mc._x"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"v", x, 40}).Action(Op::SetProperty);
    a.Push({"mc._x"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "12.5", "12.5", "40"}));
}

// A name that is both a display property and a child's name, or a property added to
// the clip: from version 6 the added property, then the child, come first.
TEST_F(MovieClipTest, DisplayPropertiesYieldToChildrenAndAddedProperties) {
    // A child named "_x" now competes on root with the _x display property.
    root.AddChild("_x");
    struct Case {
        int version;
        std::vector<std::string> traces;
    };
    // Version 5 last: the properties added under version 6 stay on the clip.
    for (const auto& c :
         std::vector<Case>{{6, {"_level0._x", "got", "0", "100"}}, {5, {"0", "0", "0", "100"}}}) {
        // The expected traces follow the four Trace actions: _x before addProperty, _x after,
        // getProperty of X, and _xscale.
        SetVersion(c.version);
        A getter;
        getter.Push({"got"}).Action(Op::Return);
        A a;
        a.Push({"_x"}).Action(Op::GetVariable).Action(Op::Trace);
        // this.addProperty("_x", getter, null); this.__proto__.addProperty("_xscale", getter, null)
        a.Push({A::Null{}}).DefineFunction("", {}, getter).Push({"_x", 3, "this"}).Action(Op::GetVariable);
        a.Push({"addProperty"}).Action(Op::CallMethod).Action(Op::Pop);
        a.Push({A::Null{}})
            .DefineFunction("", {}, getter)
            .Push({"_xscale", 3, "this"})
            .Action(Op::GetVariable);
        a.Push({"__proto__"})
            .Action(Op::GetMember)
            .Push({"addProperty"})
            .Action(Op::CallMethod)
            .Action(Op::Pop);
        a.Push({"_x"}).Action(Op::GetVariable).Action(Op::Trace);
        // An empty path means the running timeline, and getProperty always gives the display
        // value, here 0.
        a.Push({"", static_cast<int32_t>(PropertyIndex::X)}).Action(Op::GetProperty).Action(Op::Trace);
        // _xscale added on the prototype does not override the display property in either version,
        // so it reads 100.
        a.Push({"_xscale"}).Action(Op::GetVariable).Action(Op::Trace);
        EXPECT_EQ(Run(a), c.traces) << c.version;
    }
}

TEST_F(MovieClipTest, ClipManagementMethods) {
    A a;
    // The depth passed to CloneSprite is offset: 16389 minus 16384 gives the depth 5 checked
    // below.
    a.Push({"mc", "copy", 16384 + 5}).Action(Op::CloneSprite);  // counted from the timeline's bottom
    // _root.createEmptyMovieClip("holder", 7), pushed depth first; the returned clip's _name is
    // traced.
    a.Push({7, "holder", 2, "_root"})
        .Action(Op::GetVariable)
        .Push({"createEmptyMovieClip"})
        .Action(Op::CallMethod);
    a.Push({"_name"}).Action(Op::GetMember).Action(Op::Trace);
    // Pushing 0 and swapping puts the argument count under holder, so getDepth is called with no
    // arguments. It gives 7 with no offset.
    a.Push({"holder"})
        .Action(Op::GetVariable)
        .Push({0})
        .Action(Op::StackSwap)
        .Push({"getDepth"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    a.Push({"copy"}).Action(Op::RemoveSprite);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"holder", "7"}));
    // The copy is still found after RemoveSprite; its removal is checked through root.removed.
    auto* copy = static_cast<FakeClip*>(root.ChildByName("copy", true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDepth(), 5);
    EXPECT_EQ(root.removed, std::vector<std::string>{"copy"});
}

TEST_F(MovieClipTest, ClipEventsCallAssignedHandlers) {
    // mc.onEnterFrame = function() { trace(this._name + " entered"); }
    A handler;
    handler.Push({"this"}).Action(Op::GetVariable).Push({"_name"}).Action(Op::GetMember);
    handler.Push({" entered"}).Action(Op::Add2).Action(Op::Trace);
    A a;
    a.Push({"mc"})
        .Action(Op::GetVariable)
        .Push({"onEnterFrame"})
        .DefineFunction("", {}, handler)
        .Action(Op::SetMember);
    Run(a);
    // Only mc has an onEnterFrame, and this is the only trace expected.
    vm.CallClipEvent(*mc, "onEnterFrame");
    vm.CallClipEvent(*mc, "onPress");  // none assigned: nothing happens
    vm.CallClipEvent(root, "onEnterFrame");
    EXPECT_EQ(host.traces, std::vector<std::string>{"mc entered"});
}

TEST_F(MovieClipTest, GetUrlFormsReachTheHost) {
    A a;
    // host.urls records each request as url and target joined by "|".
    a.GetUrl("FSCommand:quit", "now");
    // The URL is pushed first and the target last.
    a.Push({"FSCommand:fullscreen", "true"}).GetUrl2(0);
    a.Push({"http://example.invalid/", "_blank"}).GetUrl2(0);
    Run(a);
    EXPECT_EQ(host.urls, (std::vector<std::string>{"FSCommand:quit|now", "FSCommand:fullscreen|true",
                                                   "http://example.invalid/|_blank"}));
}

TEST_F(MovieClipTest, RemovedClipIsForgottenByItsObject) {
    A a;
    // keep = mc makes the VM give mc a script object, as the assertion below requires.
    a.Push({"keep", "mc"}).Action(Op::GetVariable).Action(Op::SetVariable);
    Run(a);
    ASSERT_NE(mc->ScriptObject(), nullptr);
    // After ClipRemoved the clip no longer points to its object, and the object still held in keep
    // no longer reaches a clip.
    vm.ClipRemoved(*mc);
    EXPECT_EQ(mc->ScriptObject(), nullptr);
    A b;
    // Reading _x through the stale object gives undefined, and calling play on it traces nothing.
    b.Push({"keep"}).Action(Op::GetVariable).Push({"_x"}).Action(Op::GetMember).Action(Op::Trace);
    b.Push({"keep"})
        .Action(Op::GetVariable)
        .Push({0})
        .Action(Op::StackSwap)
        .Push({"play"})
        .Action(Op::CallMethod)
        .Action(Op::Pop);
    EXPECT_EQ(Run(b), std::vector<std::string>{"undefined"});
}

TEST_F(MovieClipTest, TimerAndWaitForFrame) {
    host.timeMs = 1234;
    mc->totalFrames = 3;
    A a;
    // GetTime traces host.timeMs as set above.
    a.Action(Op::GetTime).Action(Op::Trace);
    // Frame 9 is past totalFrames 3, so the next two actions, the push and trace of "skipped", are
    // jumped over.
    a.WaitForFrame(9, 2).Trace("skipped").Trace("kept");  // a trace is two actions
    // Frame 1 counts as loaded, so nothing is skipped.
    a.WaitForFrame(1, 2).Trace("loaded");
    EXPECT_EQ(Run(a, mc), (std::vector<std::string>{"1234", "kept", "loaded"}));
}

// Timeouts due at one frame run by their times, not in the order they were set, so an
// earlier one can still clear a later one.
TEST_F(MovieClipTest, TimeoutsDueTogetherRunEarliestFirst) {
    // Both timeouts are set at time 0; at 400 the one for 300 and the one for 100 are both due.
    host.timeMs = 0;
    A later;  // function () { trace("later"); }
    later.Trace("later");
    A earlier;  // function () { trace("earlier"); clearTimeout(id); }
    // Reads id, the later timeout's handle, and passes it to clearTimeout with a count of 1.
    earlier.Trace("earlier").Push({"id"}).Action(Op::GetVariable).Push({1, "clearTimeout"});
    earlier.Action(Op::CallFunction).Action(Op::Pop);
    A a;
    // setTimeout(later, 300) is pushed delay first; its result is stored in id by SetVariable.
    a.Push({"id", 300}).DefineFunction("", {}, later).Push({2, "setTimeout"}).Action(Op::CallFunction);
    a.Action(Op::SetVariable);
    a.Push({100}).DefineFunction("", {}, earlier).Push({2, "setTimeout"}).Action(Op::CallFunction);
    a.Action(Op::Pop);
    Run(a);
    host.timeMs = 400;
    vm.BeginFrame();
    EXPECT_EQ(host.traces, (std::vector<std::string>{"earlier"}));
}

TEST_F(MovieClipTest, IntervalsAndTimeoutsRunAtFrameStarts) {
    // id = setInterval(function(a) { trace("tick " + a); }, 100, "x"); setTimeout(once, 150)
    A tick;
    tick.Push({"tick "}).Push({"a"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    A once;
    once.Trace("once");
    A a;
    // setInterval(tick, 100, "x") is pushed last first; the extra "x" reaches tick as a.
    a.Push({"id", "x", 100})
        .DefineFunction("", {"a"}, tick)
        .Push({3, "setInterval"})
        .Action(Op::CallFunction)
        .Action(Op::SetVariable);
    a.Push({150})
        .DefineFunction("", {}, once)
        .Push({2, "setTimeout"})
        .Action(Op::CallFunction)
        .Action(Op::Pop);
    Run(a);
    std::vector<std::string> seen;
    // Nothing is due at 50; the interval fires at 100 and 200, and the timeout once at 150.
    for (uint32_t t : {50u, 100u, 150u, 200u}) {
        host.timeMs = t;
        vm.BeginFrame();
        for (auto& line : host.traces) seen.push_back(std::to_string(t) + " " + line);
        host.traces.clear();
    }
    A stop;
    stop.Push({"id"})
        .Action(Op::GetVariable)
        .Push({1, "clearInterval"})
        .Action(Op::CallFunction)
        .Action(Op::Pop);
    // After clearInterval(id) nothing fires at 400, so host.traces stays empty.
    Run(stop);
    host.timeMs = 400;
    vm.BeginFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"100 tick x", "150 once", "200 tick x"}));
    EXPECT_TRUE(host.traces.empty());
}
