/*
 * Checks DispatchFSCommand, which matches a command name against a built-in table without regard
 * to case, calls the matching FSCommandTarget method and writes a return code through SetVariable
 * under _root.QvzRetVal. Names not in the table go to AskPlugins. Only when no plugin gives a code
 * are the standalone-player commands such as quit, fullscreen and exec applied, and the code is
 * then -1. RecordingTarget logs each call and each variable write, so the order of both can be
 * checked.
 */
#include "player/fscommand_dispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class RecordingTarget : public player::FSCommandTarget {
public:
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> variables;
    // PlayByName succeeds only for these names and ExecuteSupportFile only for readme, which gives
    // the table its return codes of 1 and 0.
    std::vector<std::string> itemNames{"intro", "Menü"};
    std::vector<std::string> supportNames{"readme"};
    // What AskPlugins returns; when it is set, AskPlugins also writes a fromPlugin variable first,
    // which shows where the dispatcher's return code lands relative to it.
    std::optional<int> pluginCode;

    void PlayNext() override { calls.push_back("next"); }
    void PlayPrevious() override { calls.push_back("previous"); }
    void PlayFirst() override { calls.push_back("first"); }
    bool PlayByName(const std::string& name) override {
        calls.push_back("byname " + name);
        for (auto& n : itemNames)
            if (n == name) return true;
        return false;
    }
    void StopMusic() override { calls.push_back("stopmusic"); }
    void PlayMusic() override { calls.push_back("playmusic"); }
    void Exit() override { calls.push_back("exit"); }
    void MinimizeWindow() override { calls.push_back("minimize"); }
    void MaximizeWindow() override { calls.push_back("maximize"); }
    void RestoreWindow() override { calls.push_back("restore"); }
    bool ExecuteSupportFile(const std::string& name) override {
        calls.push_back("support " + name);
        return name == "readme";
    }
    // Logs the command and its arguments joined by |, matching the expected call strings.
    std::optional<int> AskPlugins(const std::string& command, const std::string& arguments) override {
        calls.push_back("plugins " + command + "|" + arguments);
        if (pluginCode) SetVariable("fromPlugin", "yes");
        return pluginCode;
    }
    void SetVariable(const std::string& name, const std::string& value) override {
        variables.emplace_back(name, value);
    }
    void SetFullScreen(bool on) override {
        calls.push_back(std::string("fullscreen ") + (on ? "on" : "off"));
    }
    void SetAllowScale(bool on) override {
        calls.push_back(std::string("allowscale ") + (on ? "on" : "off"));
    }
    void SetShowMenu(bool on) override { calls.push_back(std::string("showmenu ") + (on ? "on" : "off")); }
    void SetTrapAllKeys(bool on) override {
        calls.push_back(std::string("trapallkeys ") + (on ? "on" : "off"));
    }
    void StartFSCommandProgram(const std::string& name) override { calls.push_back("exec " + name); }
    std::string ReturnCode() const {
        return variables.empty() || variables.back().first != "_root.QvzRetVal" ? "<none>"
                                                                                : variables.back().second;
    }
};

}  // namespace

TEST(DispatchFSCommand, BuiltInTable) {
    struct Case {
        std::string command, arguments, call, code;
    };
    // Case is ignored but the whole name must match, so PlayNextItems goes to the plugins; a
    // built-in command such as PlayNextItem still runs when given an argument it has no use for.
    for (const Case& c : std::vector<Case>{
             {"PlayNextItem", "x", "next", "1"},
             {"playnextitem", "", "next", "1"},
             {"PLAYPREVIOUSITEM", "", "previous", "1"},
             {"PlayFirstItem", "", "first", "1"},
             {"PlayItem", "intro", "byname intro", "1"},
             {"PlayItem", "nothing", "byname nothing", "0"},
             {"StopMusic", "", "stopmusic", "1"},
             {"PlayMusic", "", "playmusic", "1"},
             {"Exit", "", "exit", "1"},
             {"MinimizeWindow", "", "minimize", "1"},
             {"MaximizeWindow", "", "maximize", "1"},
             {"RestoreWindow", "", "restore", "1"},
             {"ExecuteSupportFile", "readme", "support readme", "1"},
             {"ExecuteSupportFile", "other", "support other", "0"},
             {"SomethingElse", "args", "plugins SomethingElse|args", "-1"},
             {"PlayNextItems", "", "plugins PlayNextItems|", "-1"},
         }) {
        RecordingTarget target;
        player::DispatchFSCommand(c.command, c.arguments, target);
        EXPECT_EQ(target.calls, std::vector<std::string>{c.call}) << c.command;
        EXPECT_EQ(target.ReturnCode(), c.code) << c.command;
        // With pluginCode unset the plugins write nothing, so the return code must be the only
        // variable.
        EXPECT_EQ(target.variables.size(), 1u) << c.command;
    }
}

TEST(DispatchFSCommand, PluginPairsComeBeforeTheReturnCode) {
    RecordingTarget target;
    target.pluginCode = 0;
    player::DispatchFSCommand("Custom", "", target);
    ASSERT_EQ(target.variables.size(), 2u);
    EXPECT_EQ(target.variables[0].first, "fromPlugin");
    EXPECT_EQ(target.variables[1], (std::pair<std::string, std::string>{"_root.QvzRetVal", "0"}));
}

TEST(DispatchFSCommand, NegativeCodesAreWrittenWithTheirSign) {
    RecordingTarget target;
    target.pluginCode = -42;
    player::DispatchFSCommand("Custom", "", target);
    EXPECT_EQ(target.ReturnCode(), "-42");
}

TEST(DispatchFSCommand, StandalonePlayerCommandsApplyOnlyWhenNothingElseAnswers) {
    struct Case {
        std::string command, arguments;
        std::optional<int> pluginCode;
        std::vector<std::string> calls;
        std::string code;
    };
    // A plugin code, even 0, suppresses the standalone command and becomes the return code. The
    // boolean arguments accept true or false in any case, anything else such as yes does nothing,
    // and names must match whole, so quits is not quit.
    for (const Case& c : std::vector<Case>{
             {"quit", "", std::nullopt, {"plugins quit|", "exit"}, "-1"},
             {"QUIT", "", std::nullopt, {"plugins QUIT|", "exit"}, "-1"},
             {"quit", "", 5, {"plugins quit|"}, "5"},
             {"quits", "", std::nullopt, {"plugins quits|"}, "-1"},
             {"fullscreen", "true", std::nullopt, {"plugins fullscreen|true", "fullscreen on"}, "-1"},
             {"FullScreen", "FALSE", std::nullopt, {"plugins FullScreen|FALSE", "fullscreen off"}, "-1"},
             {"fullscreen", "yes", std::nullopt, {"plugins fullscreen|yes"}, "-1"},
             {"fullscreen", "true", 0, {"plugins fullscreen|true"}, "0"},
             {"allowscale", "false", std::nullopt, {"plugins allowscale|false", "allowscale off"}, "-1"},
             {"AllowScale", "True", std::nullopt, {"plugins AllowScale|True", "allowscale on"}, "-1"},
             {"showmenu", "false", std::nullopt, {"plugins showmenu|false", "showmenu off"}, "-1"},
             {"trapallkeys", "true", std::nullopt, {"plugins trapallkeys|true", "trapallkeys on"}, "-1"},
             {"exec", "tool.sh", std::nullopt, {"plugins exec|tool.sh", "exec tool.sh"}, "-1"},
             {"exec", "tool.sh", 1, {"plugins exec|tool.sh"}, "1"},
         }) {
        RecordingTarget target;
        target.pluginCode = c.pluginCode;
        player::DispatchFSCommand(c.command, c.arguments, target);
        EXPECT_EQ(target.calls, c.calls) << c.command;
        EXPECT_EQ(target.ReturnCode(), c.code) << c.command;
    }
}
