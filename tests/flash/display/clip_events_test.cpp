// The order in which a clip's construct, initialize, load and unload events run as the
// timeline places, replaces and removes clips, and which placements take effect.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// One frame of the root timeline: its placements and removals, then a frame script
// that traces "frame N".
struct FrameOps {
    std::vector<int> removeDepths;
    std::vector<PlaceObject> places;
};

struct Case {
    const char* behaviour;
    std::vector<FrameOps> frames;
    std::vector<std::string> traces;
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
    SwfBuilder swf(7, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    sprite.ShowFrame();
    uint16_t id = swf.DefineSprite(sprite);
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        for (int depth : c.frames[f].removeDepths) swf.Remove(uint16_t(depth));
        for (PlaceObject place : c.frames[f].places) {
            place.character = id;
            swf.Place(place);
        }
        ActionAssembler script;
        script.Trace("frame " + std::to_string(f + 1));
        if (f + 1 == c.frames.size()) script.Action(Op::Stop);
        swf.DoAction(script.End().Bytes());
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
    const std::vector<Case> cases{
        {"construct and initialize run before the frame script, load after it",
         {{{}, {Clip(0, {load, init, construct})}}},
         {"construct", "init", "frame 1", "load"}},
        {"a placement on a depth that is taken is ignored",
         {{{}, {Clip(0, {load})}}, {{}, {Clip(0, {{kClipLoad, 0, TraceAction("second load")}})}}},
         {"frame 1", "load", "frame 2"}},
        {"a move on an empty depth places nothing",
         {{{}, {}}, {{}, {Clip(0, {load, init}, nullptr, true)}}},
         {"frame 1", "frame 2"}},
        {"the unload of a replaced clip runs after the initialize of the clip that takes its depth",
         {{{}, {Clip(0, {{kClipUnload, 0, TraceAction("unload old")}})}},
          {{1},
           {Clip(0,
                 {{kClipInitialize, 0, TraceAction("init new")}, {kClipLoad, 0, TraceAction("load new")}})}}},
         {"frame 1", "init new", "frame 2", "unload old", "load new"}},
        {"an unload handler still sees its clip at its old path",
         {{{}, {Clip(0, {{kClipUnload, 0, TraceThis()}}, "gone")}}, {{1}, {}}},
         {"frame 1", "frame 2", "_level0.gone"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TracesOf(c), c.traces) << c.behaviour;
}

}  // namespace
