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
