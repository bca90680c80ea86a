#include <gtest/gtest.h>

#include "app/run_type_rules.h"
#include "app/startup_plan.h"

namespace {

const RunType kOutOfRangeHigh = static_cast<RunType>(4);
const RunType kOutOfRangeLow = static_cast<RunType>(-1);

}  // namespace

TEST(RunTypeRules, PredicatesPerRunType) {
    struct Row {
        RunType runType;
        bool showsWindow;
        bool checkWithPlayerFlagOnly;
        bool checkWithSaverFlagOnly;
    };
    for (const Row& row : std::vector<Row>{
             {RunType::Player, true, true, false},
             {RunType::InstallApplication, false, false, false},
             {RunType::ScreenSaver, true, false, true},
             {RunType::InstallScreenSaver, false, false, false},
             {kOutOfRangeHigh, false, false, false},
             {kOutOfRangeLow, false, false, false},
         }) {
        SCOPED_TRACE(static_cast<int>(row.runType));
        EXPECT_EQ(ShowsPlayerWindow(row.runType), row.showsWindow);
        EXPECT_EQ(WantsFlashPlayerCheck(row.runType, true, false), row.checkWithPlayerFlagOnly);
        EXPECT_EQ(WantsFlashPlayerCheck(row.runType, false, true), row.checkWithSaverFlagOnly);
        EXPECT_FALSE(WantsFlashPlayerCheck(row.runType, false, false));
    }
}

TEST(PlanStartup, AssociationWinsWhateverThePayloadHeld) {
    for (RunType runType : {RunType::Player, RunType::InstallApplication, RunType::ScreenSaver,
                            RunType::InstallScreenSaver, kOutOfRangeHigh}) {
        for (bool loaded : {true, false}) {
            StartupPlan plan = PlanStartup("2", loaded, runType, true, true);
            EXPECT_EQ(plan.action, RunAction::AssociateFileType);
            EXPECT_FALSE(plan.flashPlayerCheck);
        }
    }
    EXPECT_EQ(PlanStartup("2 ", true, RunType::Player, true, true).action, RunAction::PlayerWindow);
    EXPECT_EQ(PlanStartup("22", true, RunType::Player, true, true).action, RunAction::PlayerWindow);
}

TEST(PlanStartup, ScreenSaverNeedsItsRunRequest) {
    for (auto [commandLine, action] :
         std::vector<std::pair<std::string, RunAction>>{{"/s", RunAction::PlayerWindow},
                                                        {"/S 0", RunAction::PlayerWindow},
                                                        {"##", RunAction::PlayerWindow},
                                                        {"/c", RunAction::End},
                                                        {"/p 77", RunAction::End},
                                                        {"#", RunAction::End},
                                                        {"", RunAction::End}}) {
        EXPECT_EQ(PlanStartup(commandLine, true, RunType::ScreenSaver, false, false).action, action)
            << "'" << commandLine << "'";
    }
}

TEST(PlanStartup, AScreenSaverStartedIntoXScreenSaversWindowRuns) {
    for (const std::string commandLine : {"", "-root", "/s"}) {
        EXPECT_EQ(PlanStartup(commandLine, true, RunType::ScreenSaver, false, false, true).action,
                  RunAction::PlayerWindow)
            << "'" << commandLine << "'";
    }
    // Being started into a window asks nothing of the other run types.
    EXPECT_EQ(PlanStartup("", true, RunType::InstallScreenSaver, false, false, true).action,
              RunAction::InstallationLoop);
}

TEST(PlanStartup, UnloadedProjectSkipsTheRunRequestTest) {
    // The header delivered ScreenSaver but an entry failed: the window runs anyway.
    StartupPlan plan = PlanStartup("", false, RunType::ScreenSaver, false, true);
    EXPECT_EQ(plan.action, RunAction::PlayerWindow);
    EXPECT_TRUE(plan.flashPlayerCheck);
}

TEST(PlanStartup, RunTypesChooseWindowOrInstallation) {
    struct Row {
        RunType runType;
        RunAction action;
        bool check;
    };
    for (const Row& row : std::vector<Row>{
             {RunType::Player, RunAction::PlayerWindow, true},
             {RunType::ScreenSaver, RunAction::PlayerWindow, false},
             {RunType::InstallApplication, RunAction::InstallationLoop, false},
             {RunType::InstallScreenSaver, RunAction::InstallationLoop, false},
             {kOutOfRangeHigh, RunAction::InstallationLoop, false},
             {kOutOfRangeLow, RunAction::InstallationLoop, false},
         }) {
        // checkFlashPlayer on, checkFlashScreenSaver off: only Player checks.
        StartupPlan plan = PlanStartup("/s", true, row.runType, true, false);
        EXPECT_EQ(plan.action, row.action) << static_cast<int>(row.runType);
        EXPECT_EQ(plan.flashPlayerCheck, row.check) << static_cast<int>(row.runType);
    }
}
