#include <gtest/gtest.h>

#include <optional>

#include "install/flash_player_check.h"

TEST(FlashPlayerCheck, InstalledVersionMustReachTheRequiredOneFromTheLeft) {
    struct Case {
        std::optional<PlayerVersion> installed;
        bool passes;
    };
    for (const Case& c : {
             Case{PlayerVersion{6, 0, 22, 0}, true}, Case{PlayerVersion{6, 0, 23, 0}, true},
             Case{PlayerVersion{7, 0, 0, 0}, true}, Case{PlayerVersion{6, 1, 0, 0}, true},
             Case{PlayerVersion{6, 0, 22, 1}, true}, Case{PlayerVersion{6, 0, 21, 99}, false},
             Case{PlayerVersion{5, 9, 99, 0}, false}, Case{PlayerVersion{0, 0, 0, 0}, false},
             Case{std::nullopt, false},  // no player, or no version to read
         }) {
        // A missing version has no fields to print, so the trace shows "absent" instead.
        const char* shown = c.installed ? "" : "absent";
        SCOPED_TRACE(c.installed ? testing::PrintToString(
                                       std::vector<unsigned>{c.installed->major, c.installed->minor,
                                                             c.installed->build, c.installed->revision})
                                 : shown);
        EXPECT_EQ(FlashVersionSufficient(c.installed), c.passes);
        int installerRuns = 0;
        EXPECT_EQ(CheckFlashPlayer(c.installed, [&] { ++installerRuns; }), c.passes);
        EXPECT_EQ(installerRuns, c.passes ? 0 : 1) << "the installer runs exactly when the check fails";
    }
}

// The version reported by the engine running these tests has to pass, so the installer callback
// must not fire.
TEST(FlashPlayerCheck, TheEngineItselfIsRecentEnough) {
    EXPECT_TRUE(FlashVersionSufficient(InstalledFlashVersion()));
    EXPECT_TRUE(CheckFlashPlayer(InstalledFlashVersion(), [] { FAIL() << "installer offered"; }));
}
