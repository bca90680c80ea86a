/*
 * Tests AnyVisibleWindowTitled, which tells whether a list of top-level windows holds a visible
 * one with a given title, and TopLevelWindows when no display can be reached. Matching ignores
 * case, also beyond ASCII, never counts an empty title, and compares only the first 259 characters
 * of a window's title.
 */
#include "platform/top_level_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TopLevelWindows, AnotherInstanceIsAVisibleWindowWithTheSameTitle) {
    struct Case {
        std::string what;
        std::vector<TopLevelWindow> windows;
        std::string title;
        bool found;
    };
    const std::string long259(259, 'a');
    const std::vector<Case> cases = {
        {"same title", {{"My Show", true}}, "My Show", true},
        {"case is ignored", {{"MY SHOW", true}}, "my show", true},
        {"case is ignored beyond ASCII", {{"ÉTÉ", true}}, "été", true},
        {"a hidden window does not count", {{"My Show", false}}, "My Show", false},
        {"another title", {{"My Show 2", true}}, "My Show", false},
        {"an empty title never counts", {{"", true}}, "", false},
        {"one of several", {{"Terminal", true}, {"", true}, {"my show", true}}, "My Show", true},
        {"no windows", {}, "My Show", false},
        {"titles are read up to 259 characters", {{long259 + "bbb", true}}, long259, true},
        {"a longer wanted title never matches", {{long259 + "b", true}}, long259 + "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AnyVisibleWindowTitled(c.windows, c.title), c.found) << c.what;
}

TEST(TopLevelWindows, WithoutADisplayThereAreNone) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":9999", 1);  // no server listens there
    EXPECT_TRUE(TopLevelWindows().empty());
    // The previous DISPLAY is put back, or removed if there was none, so later tests see the
    // environment unchanged.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
