// Variables between the host and the movie: SetVariable takes effect before it
// returns, GetVariable reads what scripts and the host wrote, query parts set root
// variables before the first frame.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"
#include "builders/action_assembler.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// Root holds a clip named "clip"; frame 1 sets root variable "fromScript"; frame 2
// traces "greeting" and stops.
SwfBuilder VariableMovie() {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    sprite.ShowFrame();
    uint16_t clip = swf.DefineSprite(sprite);
    PlaceObject place;
    place.character = clip;
    place.depth = 1;
    place.name = "clip";
    swf.Place(place);
    ActionAssembler first;
    first.Push({"fromScript", "written by frame 1"}).Action(Op::SetVariable);
    swf.DoAction(first.Bytes());
    swf.ShowFrame();
    ActionAssembler second;
    second.Push({"greeting"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::Stop);
    swf.DoAction(second.Bytes());
    swf.ShowFrame();
    return swf;
}

}  // namespace

TEST(MovieVariables, SetVariableIsReadBackByGetVariable) {
    struct Case {
        const char* set;
        const char* get;
    };
    for (auto [set, get] : std::vector<Case>{{"answer", "answer"},
                                             {"answer", "_root.answer"},
                                             {"_root.QvzRetVal", "_root.QvzRetVal"},
                                             {"_root.QvzRetVal", "QvzRetVal"},
                                             {"/:answer", "answer"},
                                             {"clip.inner", "clip.inner"},
                                             {"/clip:inner", "_root.clip.inner"}}) {
        MovieHarness movie;
        ASSERT_TRUE(movie.Load(VariableMovie()));
        movie.Player().SetVariable(set, "42");
        EXPECT_EQ(movie.Player().GetVariable(get), "42") << set << " then " << get;
    }
}

TEST(MovieVariables, ScriptsSeeWhatTheHostSetAndTheHostSeesWhatScriptsSet) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(VariableMovie()));
    EXPECT_EQ(movie.Player().GetVariable("fromScript"), "written by frame 1");
    movie.Player().SetVariable("greeting", "hello from the host");
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(), std::vector<std::string>{"hello from the host"});
}

TEST(MovieVariables, QueryPartSetsRootVariablesBeforeTheFirstFrame) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Push({"a"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"b"}).Action(Op::GetVariable).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(swf, "a=1&b=two"));
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"1", "two"}));
}

TEST(MovieVariables, UnknownVariablesReadAsEmptyText) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(VariableMovie()));
    EXPECT_EQ(movie.Player().GetVariable("neverSet"), "");
    EXPECT_EQ(movie.Player().GetVariable("missingClip.value"), "");
}
