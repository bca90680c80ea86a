#include <gtest/gtest.h>

#include "app/command_line.h"

TEST(CommandLine, JoinsTheArgumentsAfterTheProgramName) {
    const char* none[] = {"projector"};
    const char* two[] = {"projector", "/s", "extra"};
    const char* blank[] = {"projector", "2", ""};
    EXPECT_EQ(CommandLineText(1, none), "");
    EXPECT_EQ(CommandLineText(3, two), "/s extra");
    EXPECT_EQ(CommandLineText(3, blank), "2 ");
}

TEST(CommandLine, OnlyExactlyTwoAssociates) {
    for (auto [text, expected] : std::vector<std::pair<std::string, bool>>{
             {"2", true}, {"2 ", false}, {"22", false}, {" 2", false}, {"", false}, {"/s", false}}) {
        EXPECT_EQ(IsAssociateRequest(text), expected) << "'" << text << "'";
    }
}

TEST(CommandLine, ScreenSaverRunRequest) {
    for (auto [text, expected] : std::vector<std::pair<std::string, bool>>{{"/s", true},
                                                                           {"/S", true},
                                                                           {"##", true},
                                                                           {"/s 1234", true},
                                                                           {"/Sanything", true},
                                                                           {"##x", true},
                                                                           {"/c", false},
                                                                           {"/p 1234", false},
                                                                           {"#", false},
                                                                           {"", false},
                                                                           {" /s", false},
                                                                           {"s", false},
                                                                           {"/", false}}) {
        EXPECT_EQ(IsScreenSaverRunRequest(text), expected) << "'" << text << "'";
    }
}

TEST(CommandLine, FileArgumentIsNoSwitch) {
    for (auto [text, expected] : std::vector<std::pair<std::string, bool>>{{"movie.swf", true},
                                                                           {"/srv/show/movie.swf", true},
                                                                           {"/p/a.swf", true},
                                                                           {"22", true},
                                                                           {"2", false},
                                                                           {"", false},
                                                                           {"/s", false},
                                                                           {"/S", false},
                                                                           {"/c", false},
                                                                           {"/c:1234", false},
                                                                           {"/P 77", false},
                                                                           {"##", false},
                                                                           {"##x.swf", false}}) {
        EXPECT_EQ(IsFileArgument(text), expected) << "'" << text << "'";
    }
}

TEST(CommandLine, XScreenSaverNamesItsWindowOnTheCommandLineOrInTheEnvironment) {
    const char* root[] = {"saver.scr", "-root"};
    const char* hex[] = {"saver.scr", "-window-id", "0x2a00007"};
    const char* decimal[] = {"saver.scr", "-window-id", "44040199"};
    const char* broken[] = {"saver.scr", "-window-id", "0x2a0zz"};
    const char* missing[] = {"saver.scr", "-window-id"};
    EXPECT_EQ(XScreenSaverWindow(2, root, nullptr), 0ul);
    EXPECT_EQ(XScreenSaverWindow(2, root, ""), 0ul);
    EXPECT_EQ(XScreenSaverWindow(2, root, "0x1c00003"), 0x1c00003ul);
    EXPECT_EQ(XScreenSaverWindow(3, hex, nullptr), 0x2a00007ul);
    EXPECT_EQ(XScreenSaverWindow(3, hex, "0x1c00003"), 0x2a00007ul) << "the command line comes first";
    EXPECT_EQ(XScreenSaverWindow(3, decimal, nullptr), 44040199ul);
    EXPECT_EQ(XScreenSaverWindow(3, broken, nullptr), 0ul);
    EXPECT_EQ(XScreenSaverWindow(2, missing, "12"), 12ul);
}
