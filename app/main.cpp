// The projector program: a player carrying its project appended to its own file.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/projector_app.h"
#include "app/signal_quit.h"
#include "diagnostics/crash_reporter.h"
#include "diagnostics/error_report_dialog.h"
#include "player/player_dialog.h"
#include "util/work_folders.h"

int main(int argc, char** argv) {
    // The crash reporter's dialog, started by the reporter of a run that failed.
    if (IsErrorReportRequest(argc, argv)) return RunErrorReportDialog(argc, argv);
    CCrashReporter crashReporter(ProgramPath(), CrashLogPath(PersonalFolder()));

    QApplication application(argc, argv);  // takes the windowing system's own options
    SignalQuit signalQuit;

    const unsigned long saverWindow = XScreenSaverWindow(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    StartupServices services;
    services.workFolderCreated = [&](const std::string& folder) { signalQuit.SetWorkFolder(folder); };
    services.runPlayerWindow = [&](PlayerTemplate templateId, RunType runType) {
        if (signalQuit.Requested()) return;
        CPlayerDialog dialog(nullptr, static_cast<int>(templateId), runType);
        if (runType == RunType::ScreenSaver && saverWindow) dialog.PlayInto(saverWindow);
        dialog.exec();
    };
    services.reportProblem = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    // Only the player window is supplied: an association request or an installation
    // run ends without a window, and no Flash Player check runs (see StartupServices).

    CProjectorApp app(CommandLineText(argc, argv), ProgramPath(), std::move(services));
    app.SetScreenSaverWindow(saverWindow);
    if (argc == 2) app.SetFileToOpen(argv[1]);
    app.InitInstance();
    return app.ExitInstance();
}
