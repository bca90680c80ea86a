#pragma once
#include <string>

#include "payload/run_type.h"

// What this run of the program does, decided from the command line, whether the
// project was loaded, the run type and the two Flash check settings.
enum class RunAction {
    AssociateFileType,  // command line "2", whatever the payload held
    End,                // a screen saver started without its run request
    PlayerWindow,       // Player and ScreenSaver
    InstallationLoop,   // every other run type
};

struct StartupPlan {
    RunAction action = RunAction::PlayerWindow;
    bool flashPlayerCheck = false;  // run the Flash Player check before the action
};

// A screen saver's run request is tested only when the project was loaded; being
// started into xscreensaver's window (`startedIntoWindow`) is a run request too.
StartupPlan PlanStartup(const std::string& commandLine, bool projectLoaded, RunType runType,
                        bool checkFlashPlayer, bool checkFlashScreenSaver, bool startedIntoWindow = false);
