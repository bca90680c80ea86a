/*
 * Tests CPluginHost with test plug-in libraries whose paths come from build definitions. Offer
 * tries the plug-ins in load order, and the first whose DoFSCommand does not return -1 answers
 * with its code and result text. Pairs parses that result text for checking. Other tests cover
 * skipped files, reloading and a result that fills the whole buffer.
 */
#include "player/plugin_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "player/result_string.h"
#include "tests/support/temp_dir.h"

using player::CPluginHost;

namespace {

// Later pairs with the same name overwrite earlier ones; a missing name reads as "" through
// operator[].
std::map<std::string, std::string> Pairs(const std::string& text) {
    std::map<std::string, std::string> pairs;
    player::ApplyResultString(text, [&](const std::string& n, const std::string& v) { pairs[n] = v; });
    return pairs;
}

}  // namespace

TEST(PluginHost, NoPluginsHandleNothing) {
    CPluginHost host;
    // An empty list loads nothing, and Offer then yields an empty answer for any command.
    host.LoadPlugins({}, "/ws", 0);
    EXPECT_EQ(host.PluginCount(), 0);
    EXPECT_FALSE(host.Offer("Who", ""));
}

TEST(PluginHost, FirstLoadedAnswersAndInitRunsOnce) {
    CPluginHost host;
    // The workspace string reaches each plug-in through InitFSCommand and comes back inside the
    // Who answer.
    host.LoadPlugins({FIRST_PLUGIN_PATH, SECOND_PLUGIN_PATH}, "/work/space", 0);
    ASSERT_EQ(host.PluginCount(), 2);

    auto who = host.Offer("Who", "a b");
    ASSERT_TRUE(who);
    EXPECT_EQ(who->code, 7);
    auto pairs = Pairs(who->resultText);
    EXPECT_EQ(pairs["who"], "first");
    EXPECT_EQ(pairs["args"], "a b");
    EXPECT_EQ(pairs["workspace"], "/work/space");

    // The first hands "Pass" on, the second handles it.
    auto pass = host.Offer("Pass", "");
    // First returns -1 for Pass, so the host moves on to second, which answers with code 3.
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->code, 3);
    EXPECT_EQ(Pairs(pass->resultText)["passedTo"], "second");

    // The first plug-in answers "Calls" itself: Who, Pass, Calls.
    auto calls = Pairs(host.Offer("Calls", "")->resultText);
    // InitFSCommand ran once at load, not once per offer.
    EXPECT_EQ(calls["inits"], "1");
    EXPECT_EQ(calls["calls"], "3");

    // Both plug-ins return -1 for an unknown command, so Offer has no answer.
    EXPECT_FALSE(host.Offer("Unknown", ""));
}

TEST(PluginHost, SecondOfTwoAnsweringPluginsIsNeverCalled) {
    CPluginHost host;
    host.LoadPlugins({SECOND_PLUGIN_PATH, FIRST_PLUGIN_PATH}, "/ws", 0);
    ASSERT_EQ(host.PluginCount(), 2);
    EXPECT_EQ(Pairs(host.Offer("Who", "")->resultText)["who"], "second");
    // "Pass" is answered by "second" (loaded first); "first" has still seen no command.
    EXPECT_EQ(Pairs(host.Offer("Pass", "")->resultText)["passedTo"], "second");
    host.UnloadPlugins();
    host.LoadPlugins({FIRST_PLUGIN_PATH}, "/ws", 0);
    auto calls = Pairs(host.Offer("Calls", "")->resultText);
    // calls is 1, only this Calls itself, so neither Who nor Pass reached first while it was
    // loaded second.
    EXPECT_EQ(calls["calls"], "1");
}

TEST(PluginHost, UnusableFilesAreSkipped) {
    TempDir dir;
    // A text file with a library name, a missing path and a library without InitFSCommand all fail
    // to load, leaving one plug-in.
    WriteFileBytes(dir / "notalibrary.dll", "this is text, not a shared object");
    CPluginHost host;
    host.LoadPlugins(
        {dir / "notalibrary.dll", dir / "missing.so", WITHOUT_INIT_PLUGIN_PATH, FIRST_PLUGIN_PATH}, "/ws", 0);
    ASSERT_EQ(host.PluginCount(), 1);
    // The library without InitFSCommand is never called: "first" answers.
    EXPECT_EQ(Pairs(host.Offer("Who", "")->resultText)["who"], "first");
}

TEST(PluginHost, ResultWithoutTerminatorIsCutAtTheBufferEnd) {
    CPluginHost host;
    host.LoadPlugins({FIRST_PLUGIN_PATH}, "/ws", 0);
    auto answer = host.Offer("Overflow", "");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 5);
    // The plug-in fills all FSCOMMAND_RESULT_SIZE bytes without a terminating zero; the host keeps
    // exactly that many.
    EXPECT_EQ(answer->resultText.size(), static_cast<size_t>(FSCOMMAND_RESULT_SIZE));
    // The value is the buffer less the four characters of "big=".
    EXPECT_EQ(Pairs(answer->resultText)["big"].size(), static_cast<size_t>(FSCOMMAND_RESULT_SIZE - 4));
}

TEST(PluginHost, ExamplePluginGreets) {
    CPluginHost host;
    // Quotes and commas in the workspace and the arguments must come back unchanged through the
    // result text.
    host.LoadPlugins({EXAMPLE_PLUGIN_PATH}, "/my \"work\" space", 0);
    ASSERT_EQ(host.PluginCount(), 1);
    auto greet = host.Offer("greet", "Ann, \"Bo\"");
    ASSERT_TRUE(greet);
    EXPECT_EQ(greet->code, 1);
    EXPECT_EQ(Pairs(greet->resultText)["greeting"], "Hello, Ann, \"Bo\"!");
    EXPECT_EQ(Pairs(host.Offer("WorkspacePath", "")->resultText)["workspace"], "/my \"work\" space");
    EXPECT_FALSE(host.Offer("Nope", ""));
}
