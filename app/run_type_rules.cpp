/*
 * Answers three questions about each run type; PlanStartup and the installation loop call these.
 */
#include "app/run_type_rules.h"

bool ShowsPlayerWindow(RunType runType) {
    return runType == RunType::Player || runType == RunType::ScreenSaver;
}

bool WantsFlashPlayerCheck(RunType runType, bool checkFlashPlayer, bool checkFlashScreenSaver) {
    switch (runType) {
    case RunType::Player: return checkFlashPlayer;
    case RunType::ScreenSaver: return checkFlashScreenSaver;
    // Installer run types and unknown values reach this case and never check.
    default: return false;
    }
}

bool InstallsScreenSaver(RunType runType) { return runType == RunType::InstallScreenSaver; }
