/*
 * Decides the run's action and whether the Flash check comes before it. The association request is
 * tested first, so "2" wins over any payload.
 */
#include "app/startup_plan.h"

#include "app/command_line.h"
#include "app/run_type_rules.h"

StartupPlan PlanStartup(const std::string& commandLine, bool projectLoaded, RunType runType,
                        bool checkFlashPlayer, bool checkFlashScreenSaver, bool startedIntoWindow) {
    if (IsAssociateRequest(commandLine)) return {RunAction::AssociateFileType, false};
    // A loaded screen saver started with "/c" and no xscreensaver window ends here; when no
    // project was loaded, this branch is never taken.
    if (projectLoaded && runType == RunType::ScreenSaver && !IsScreenSaverRunRequest(commandLine) &&
        !startedIntoWindow)
        return {RunAction::End, false};
    StartupPlan plan;
    plan.flashPlayerCheck = WantsFlashPlayerCheck(runType, checkFlashPlayer, checkFlashScreenSaver);
    plan.action = ShowsPlayerWindow(runType) ? RunAction::PlayerWindow : RunAction::InstallationLoop;
    return plan;
}
