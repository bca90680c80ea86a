// Variables between the host and the movie: SetVariable takes effect before it
// returns, GetVariable reads what scripts and the host wrote, query parts set root
// variables before the first frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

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
    // The named child clip gives "clip.inner" and "/clip:inner" in the first test an object to
    // resolve against.
    place.name = "clip";
    swf.Place(place);
    ActionAssembler first;
    // SetVariable takes the value from the top of the stack and the name beneath it, so the name
    // is pushed first.
    first.Push({"fromScript", "written by frame 1"}).Action(Op::SetVariable);
    swf.DoAction(first.Bytes());
    swf.ShowFrame();
    ActionAssembler second;
    // Frame 2 reads greeting when it runs, so a value the host sets after loading is the one
    // traced.
    second.Push({"greeting"}).Action(Op::GetVariable).Action(Op::Trace).Action(Op::Stop);
    swf.DoAction(second.Bytes());
    swf.ShowFrame();
    return swf;
}

}  // namespace

// Each pair writes through one path syntax and reads through another, and both must reach the same
// variable: plain names, "_root." paths and the slash-colon form for root, and dotted or slash
// forms for a variable on the child clip.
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
        // A fresh movie for each pair, so a variable left by an earlier pair cannot make a later
        // read pass.
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(VariableMovie()));
        movie.Player().SetVariable(set, "42");
        EXPECT_EQ(movie.Player().GetVariable(get), "42") << set << " then " << get;
    }
}

TEST(MovieVariables, ScriptsSeeWhatTheHostSetAndTheHostSeesWhatScriptsSet) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(VariableMovie()));
    // This passes without any call to Frames, so Load must already have run frame 1's script.
    EXPECT_EQ(movie.Player().GetVariable("fromScript"), "written by frame 1");
    movie.Player().SetVariable("greeting", "hello from the host");
    // One frame runs frame 2, whose trace shows that the host's value reached the script.
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(), std::vector<std::string>{"hello from the host"});
}

namespace {

// A movie whose first frame traces the root variables `read`, loaded with `query`.
struct QueryCase {
    std::string name;
    std::string query;
    std::vector<std::string> read;
    std::vector<std::string> traces;
};

// gtest prints the case name in failure messages instead of dumping the struct's bytes.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class QueryPart : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryPart, SetsRootVariablesBeforeTheFirstFrame) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    // One read and one trace per name, in order, so the traces line up with read.
    for (const std::string& name : GetParam().read) a.Push({name}).Action(Op::GetVariable).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    // No frames are advanced after Load, so the query variables must exist when the first frame's
    // script runs.
    ASSERT_TRUE(movie.Load(swf, GetParam().query));
    EXPECT_EQ(movie.Traces(), GetParam().traces);
}

INSTANTIATE_TEST_SUITE_P(
    MovieVariables, QueryPart,
    ::testing::Values(
        QueryCase{"EachPairSetsOneVariable", "a=1&b=two", {"a", "b"}, {"1", "two"}},
        QueryCase{"ValuesAreUrlDecoded", "greeting=hello+there%21&x=1", {"greeting"}, {"hello there!"}}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

}  // namespace

TEST(MovieVariables, UnknownVariablesReadAsEmptyText) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(VariableMovie()));
    // Neither an unset name nor a path through a clip that does not exist is an error; both read
    // as "".
    EXPECT_EQ(movie.Player().GetVariable("neverSet"), "");
    EXPECT_EQ(movie.Player().GetVariable("missingClip.value"), "");
}
