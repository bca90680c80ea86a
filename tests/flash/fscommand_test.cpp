// fscommand reaches the host as an event with command and arguments, from both
// forms of getURL; other addresses raise nothing.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"
#include "builders/action_assembler.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// Runs the script as the only frame script of a version 6 movie and returns the fscommands raised
// while loading. A failed load is reported without ending the test.
std::vector<std::pair<std::string, std::string>> EventsOf(const ActionAssembler& script) {
    SwfBuilder swf(6, 100, 100, 12);
    swf.DoAction(script.Bytes());
    swf.ShowFrame();
    MovieHarness movie;
    EXPECT_TRUE(movie.Load(swf));
    return movie.FsCommands();
}

using Events = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(MovieFsCommand, GetUrlWithTheFsCommandPrefixRaisesTheEvent) {
    ActionAssembler a;
    a.GetUrl("FSCommand:fullscreen", "true");
    EXPECT_EQ(EventsOf(a), (Events{{"fullscreen", "true"}}));
}

TEST(MovieFsCommand, GetUrl2WithComputedTextsRaisesTheEvent) {
    // fscommand("Play" + "NextItem", "") as compiled for a variable command.
    ActionAssembler a;
    // The first StringAdd joins "Play" and "NextItem", and the second puts "FSCommand:" in front.
    // The pushed "3" is the target, which arrives as the argument.
    a.Push({"FSCommand:", "Play", "NextItem"}).Action(Op::StringAdd).Action(Op::StringAdd);
    a.Push({"3"}).GetUrl2(0);
    EXPECT_EQ(EventsOf(a), (Events{{"PlayNextItem", "3"}}));
}

TEST(MovieFsCommand, EventsKeepTheirOrderAndEmptyArguments) {
    ActionAssembler a;
    a.GetUrl("FSCommand:first", "");
    a.GetUrl("FSCommand:second", "a b");
    // An empty argument arrives as an empty string rather than being dropped.
    EXPECT_EQ(EventsOf(a), (Events{{"first", ""}, {"second", "a b"}}));
}

TEST(MovieFsCommand, OtherAddressesRaiseNothing) {
    ActionAssembler a;
    a.GetUrl("http://example.invalid/page.html", "_blank");
    a.Push({"javascript:alert(1)", ""}).GetUrl2(0);
    // Neither the http address nor the other scheme raises an event, from either getURL form.
    EXPECT_TRUE(EventsOf(a).empty());
}
