// The order in which a clip's construct, initialize, load and unload events run as the
// timeline places, replaces and removes clips, and which placements take effect; the
// depths at which scripts make, move and remove clips.
#include <gtest/gtest.h>

#include <functional>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// One frame of the root timeline: its placements and removals, then a frame script
// that traces "frame N" (or the script first, then the placements and removals).
struct FrameOps {
    std::vector<int> removeDepths;
    std::vector<PlaceObject> places;
    bool scriptFirst = false;
};

struct Case {
    const char* behaviour;
    std::vector<FrameOps> frames;
    std::vector<std::string> traces;
    int version = 7;
};

// this, traced: the clip's own path, while its handler runs.
ActionBytes TraceThis() {
    ActionAssembler a;
    a.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace).End();
    return a.Bytes();
}

PlaceObject Clip(uint16_t sprite, std::vector<ClipAction> actions, const char* name = nullptr,
                 bool move = false) {
    PlaceObject place;
    place.depth = 1;
    place.character = sprite;
    place.move = move;
    if (name) place.name = std::string(name);
    place.clipActions = std::move(actions);
    return place;
}

std::vector<std::string> TracesOf(const Case& c) {
    SwfBuilder swf(c.version, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    sprite.ShowFrame();
    uint16_t id = swf.DefineSprite(sprite);
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        ActionAssembler script;
        script.Trace("frame " + std::to_string(f + 1));
        if (f + 1 == c.frames.size()) script.Action(Op::Stop);
        if (c.frames[f].scriptFirst) swf.DoAction(script.End().Bytes());
        for (int depth : c.frames[f].removeDepths) swf.Remove(uint16_t(depth));
        for (PlaceObject place : c.frames[f].places) {
            place.character = id;
            swf.Place(place);
        }
        if (!c.frames[f].scriptFirst) swf.DoAction(script.End().Bytes());
        swf.ShowFrame();
    }
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    movie.Frames(int(c.frames.size()));
    return movie.Traces();
}

TEST(ClipEvents, RunInThePlayersOrderAsTheTimelinePlacesAndRemovesClips) {
    const ClipAction construct{kClipConstruct, 0, TraceAction("construct")};
    const ClipAction init{kClipInitialize, 0, TraceAction("init")};
    const ClipAction load{kClipLoad, 0, TraceAction("load")};
    const ClipAction unload{kClipUnload, 0, TraceAction("unload")};
    const std::vector<Case> cases{
        {"initialize, construct and load run before a frame script that follows the placement",
         {{{}, {Clip(0, {load, construct, init})}}},
         {"init", "construct", "load", "frame 1"}},
        {"initialize and construct run before a frame script that precedes the placement, load after it",
         {{{}, {Clip(0, {load, construct, init})}, true}},
         {"init", "construct", "frame 1", "load"}},
        {"a placement on a depth that is taken is ignored",
         {{{}, {Clip(0, {load, unload})}}, {{}, {Clip(0, {{kClipLoad, 0, TraceAction("second load")}})}}},
         {"load", "frame 1", "frame 2"}},
        {"before version 6 a placement on a taken depth replaces the clip there without its unload",
         {{{}, {Clip(0, {load, unload})}}, {{}, {Clip(0, {{kClipLoad, 0, TraceAction("second load")}})}}},
         {"load", "frame 1", "second load", "frame 2"},
         5},
        {"a move on an empty depth places nothing",
         {{{}, {}}, {{}, {Clip(0, {load, init}, nullptr, true)}}},
         {"frame 1", "frame 2"}},
        {"the unload of a replaced clip runs after the initialize of the clip that takes its depth",
         {{{}, {Clip(0, {{kClipUnload, 0, TraceAction("unload old")}})}},
          {{1},
           {Clip(0,
                 {{kClipInitialize, 0, TraceAction("init new")}, {kClipLoad, 0, TraceAction("load new")}})}}},
         {"frame 1", "init new", "unload old", "load new", "frame 2"}},
        {"an unload handler still sees its clip at its old path",
         {{{}, {Clip(0, {{kClipUnload, 0, TraceThis()}}, "gone")}}, {{1}, {}}},
         {"frame 1", "_level0.gone", "frame 2"}},
        {"a clip the timeline removes gets no enterFrame in that frame",
         {{{},
           {Clip(0, {{kClipEnterFrame, 0, TraceAction("enterFrame")},
                     {kClipUnload, 0, TraceAction("unload")}})}},
          {},
          {{1}, {}}},
         {"frame 1", "enterFrame", "frame 2", "unload", "frame 3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TracesOf(c), c.traces) << c.behaviour;
}

// Pushes the value at a dotted path ("a.b") of the root's variables.
void PushPath(ActionAssembler& a, const std::string& path) {
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        std::size_t dot = path.find('.', start);
        a.Push({path.substr(start, dot - start)}).Action(first ? Op::GetVariable : Op::GetMember);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

// path.method(args...), its result dropped.
void CallOn(ActionAssembler& a, const std::string& path, const std::string& method,
            const std::vector<ActionAssembler::PushValue>& args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    a.Push({int32_t(args.size())});
    PushPath(a, path);
    a.Push({method}).Action(Op::CallMethod).Action(Op::Pop);
}

// Traces path + " " + path.getDepth().
void TraceDepth(ActionAssembler& a, const std::string& path) {
    PushPath(a, path);
    a.Push({" "}).Action(Op::Add2);
    a.Push({0});
    PushPath(a, path);
    a.Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Add2).Action(Op::Trace);
}

// The clip a (depth 0) holds a.a, a.b and a.c (depths 0, 1, 2); a.b alone has an
// onUnload handler that traces its path. Frame 1 removes a and traces what is left;
// frame 2 traces a again.
TEST(ClipEvents, AClipWithUnloadHandlersStaysBelowTheTimelineUntilTheyHaveRun) {
    SwfBuilder swf(7, 100, 100, 12);
    ActionAssembler first;
    CallOn(first, "_root", "createEmptyMovieClip", {"a", 0});
    const char* children[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) CallOn(first, "a", "createEmptyMovieClip", {children[i], i});
    PushPath(first, "a.b");
    ActionAssembler handler;
    handler.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    first.Push({"onUnload"}).DefineFunction("", {}, handler).Action(Op::SetMember);
    CallOn(first, "a", "removeMovieClip", {});
    CallOn(first, "a", "removeMovieClip", {});  // a second removal changes nothing
    for (const char* path : {"a", "a.a", "a.b", "a.c"}) TraceDepth(first, path);
    swf.DoAction(first.End().Bytes());
    swf.ShowFrame();
    ActionAssembler second;
    PushPath(second, "a");
    second.Action(Op::Trace).Action(Op::Stop);
    swf.DoAction(second.End().Bytes());
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(2);
    const std::vector<std::string> expected{
        // a moves from depth 0 to -32769; a.a, before the first child with a
        // handler, goes at once; a.c, after it, stays with a.
        "_level0.a -32769", "undefined undefined", "_level0.a.b 1", "_level0.a.c 2",
        "_level0.a.b",  // the handler
        "undefined",
    };
    EXPECT_EQ(movie.Traces(), expected);
}

// Each case runs its script on frame 1 and traces.
struct DepthCase {
    const char* behaviour;
    std::function<void(ActionAssembler&)> script;
    std::vector<std::string> traces;
};

std::vector<std::string> DepthTraces(const DepthCase& c) {
    SwfBuilder swf(7, 100, 100, 12);
    ActionAssembler a;
    c.script(a);
    swf.DoAction(a.Action(Op::Stop).End().Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    movie.Frames(1);
    return movie.Traces();
}

TEST(ClipDepths, ScriptsMakeMoveAndRemoveClipsWithinTheirRanges) {
    auto removeAt = [](int depth) {
        return [depth](ActionAssembler& a) {
            CallOn(a, "_root", "createEmptyMovieClip", {"m", depth});
            CallOn(a, "m", "removeMovieClip", {});
            TraceDepth(a, "m");
        };
    };
    const std::vector<DepthCase> cases{
        {"removeMovieClip leaves a clip below depth 0", removeAt(-1), {"_level0.m -1"}},
        {"removeMovieClip takes a clip at depth 0", removeAt(0), {"undefined undefined"}},
        {"removeMovieClip takes a clip at depth 1048575", removeAt(1048575), {"undefined undefined"}},
        {"removeMovieClip leaves a clip at depth 1048576", removeAt(1048576), {"_level0.m 1048576"}},
        {"createEmptyMovieClip goes below the lowest depth of the other methods",
         [](ActionAssembler& a) {
             CallOn(a, "_root", "createEmptyMovieClip", {"m", -20000});
             TraceDepth(a, "m");
         },
         {"_level0.m -20000"}},
        {"CloneSprite counts its depth from the bottom of the timeline's depths",
         [](ActionAssembler& a) {
             CallOn(a, "_root", "createEmptyMovieClip", {"m", 1});
             a.Push({"m", "copy", 40 + 16384}).Action(Op::CloneSprite);
             a.Push({"m", "low", -1}).Action(Op::CloneSprite);  // below the lowest depth: no copy
             TraceDepth(a, "copy");
             TraceDepth(a, "low");
         },
         {"_level0.copy 40", "undefined undefined"}},
        {"a level's root takes the depth it swaps to",
         [](ActionAssembler& a) {
             TraceDepth(a, "_root");
             CallOn(a, "_root", "swapDepths", {2});
             TraceDepth(a, "_root");
         },
         {"_level0 -16384", "_level0 2"}},
    };
    for (const DepthCase& c : cases) EXPECT_EQ(DepthTraces(c), c.traces) << c.behaviour;
}

}  // namespace
