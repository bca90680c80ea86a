#pragma once
#include "payload/run_type.h"

// What a run type asks of start-up. Values outside the four named run types
// behave as InstallApplication.

// The player window runs for Player and ScreenSaver only.
bool ShowsPlayerWindow(RunType runType);

// The Flash Player check runs for Player when `checkFlashPlayer` is set and for
// ScreenSaver when `checkFlashScreenSaver` is set; the installer run types never check.
bool WantsFlashPlayerCheck(RunType runType, bool checkFlashPlayer, bool checkFlashScreenSaver);

// The installation page takes its screen-saver form for InstallScreenSaver only.
bool InstallsScreenSaver(RunType runType);
