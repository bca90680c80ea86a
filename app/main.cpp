// The projector program: a player carrying its project appended to its own file.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/projector_app.h"
#include "app/signal_quit.h"
#include "install/message_box_user.h"
#include "install/movie_association.h"
#include "install/screen_saver_install.h"
#include "diagnostics/crash_reporter.h"
#include "diagnostics/error_report_dialog.h"
#include "player/player_dialog.h"
#include "util/work_folders.h"

int main(int argc, char** argv) {
    // The crash reporter's dialog, started by the reporter of a run that failed.
    if (IsErrorReportRequest(argc, argv)) return RunErrorReportDialog(argc, argv);
    CCrashReporter crashReporter(ProgramPath(), CrashLogPath(PersonalFolder()));

    QApplication application(argc, argv);  // takes the windowing system's own options
    // "--register" and "--unregister": Flash movies open with this player from the file
    // manager, or no longer.
    if (argc == 2 && (std::string(argv[1]) == "--register" || std::string(argv[1]) == "--unregister")) {
        bool registering = std::string(argv[1]) == "--register";
        if (registering ? RegisterMovieFiles() : UnregisterMovieFiles()) {
            std::printf(
                registering ? "Flash movies now open with %s.\n" : "Flash movies no longer open with %s.\n",
                ProgramPath().c_str());
            return 0;
        }
        std::fprintf(stderr,
                     "Cannot change the desktop's file types: the desktop entry or mimeapps.list "
                     "could not be written.\n");
        return 1;
    }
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
    // On standard error for a terminal, and in a message box for a user who opened the
    // file from a file manager and has no terminal to read.
    services.reportProblem = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(message));
    };
    DesktopServices desktop;
    desktop.AddTo(services);
    MessageBoxUser saverUser;
    XScreenSaverInstaller saverInstaller(saverUser);
    desktop.SetScreenSaverInstaller(&saverInstaller);

    CProjectorApp app(CommandLineText(argc, argv), ProgramPath(), std::move(services));
    app.SetScreenSaverWindow(saverWindow);
    if (argc == 2) app.SetFileToOpen(argv[1]);
    app.InitInstance();
    return app.ExitInstance();
}
