// fscommand reaches the host as an event with command and arguments, from both forms
// of getURL and whatever the case of the prefix; other addresses raise nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// A first frame running `script`, and the events the host receives.
struct FsCommandCase {
    std::string name;
    ActionAssembler script;
    std::vector<FsCommandEvent> events;
};

void PrintTo(const FsCommandCase& c, std::ostream* out) { *out << c.name; }

std::vector<FsCommandCase> FsCommandCases() {
    std::vector<FsCommandCase> cases;
    auto add = [&](std::string name, std::vector<FsCommandEvent> events) -> ActionAssembler& {
        cases.push_back({std::move(name), {}, std::move(events)});
        return cases.back().script;
    };
    add("GetUrlWithThePrefixRaisesTheEvent", {{"fullscreen", "true"}}).GetUrl("FSCommand:fullscreen", "true");
    // fscommand("Play" + "NextItem", "3") as compiled for a variable command.
    add("GetUrl2WithComputedTextsRaisesTheEvent", {{"PlayNextItem", "3"}})
        .Push({"FSCommand:", "Play", "NextItem"})
        .Action(Op::StringAdd)
        .Action(Op::StringAdd)
        .Push({"3"})
        .GetUrl2(0);
    add("EventsKeepTheirOrderAndEmptyArguments", {{"first", ""}, {"second", "a b"}})
        .GetUrl("FSCommand:first", "")
        .GetUrl("FSCommand:second", "a b");
    add("OtherAddressesRaiseNothing", {})
        .GetUrl("http://example.invalid/page.html", "_blank")
        .Push({"javascript:alert(1)", ""})
        .GetUrl2(0);
    add("ThePrefixIsFoundInAnyCaseAmongOtherAddresses", {{"quit", "now"}, {"fullscreen", "true"}})
        .GetUrl("FSCommand:quit", "now")
        .GetUrl("http://example.com/", "_blank")
        .Push({"fscommand:fullscreen", "true"})
        .GetUrl2(0);
    return cases;
}

class FsCommand : public ::testing::TestWithParam<FsCommandCase> {};

TEST_P(FsCommand, ReachesTheHostAsAnEvent) {
    SwfBuilder swf(6, 100, 100, 12);
    swf.DoAction(GetParam().script.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    EXPECT_EQ(movie.FsCommands(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Movie, FsCommand, ::testing::ValuesIn(FsCommandCases()),
                         [](const ::testing::TestParamInfo<FsCommandCase>& info) { return info.param.name; });

}  // namespace
