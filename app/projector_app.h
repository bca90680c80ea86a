#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/install_loop.h"
#include "app/player_template.h"
#include "payload/run_type.h"
#include "platform/folder_lock.h"

class CProjectSettings;

// The services of other subsystems that start-up hands the run to. Each is supplied
// by the program's entry point; a service that is not supplied leaves its step out
// (the run then ends without that step's window).
struct StartupServices {
    // Shows the player window built from `templateId` and returns when it has ended.
    std::function<void(PlayerTemplate templateId, RunType runType)> runPlayerWindow;
    // Registers the authoring tool's project file type (command line "2").
    std::function<void()> associateFileType;
    // Tests the installed Flash Player and offers its installer when it is too old.
    std::function<void()> checkFlashPlayer;
    // The two pages of an installation run.
    InstallPages* installPages = nullptr;
    // Told this run's work folder as soon as it exists and is locked.
    std::function<void(const std::string& workFolder)> workFolderCreated;
    // Tells the user why the file named on the command line cannot be played.
    std::function<void(const std::string& message)> reportProblem;
};

// The application object: start-up, the choice of what this run is, and exit
// processing. InitInstance runs the whole visible life of the program; ExitInstance
// cleans up after it.
class CProjectorApp {
public:
    CProjectorApp(std::string commandLine, std::string programPath, StartupServices services);
    ~CProjectorApp();
    CProjectorApp(const CProjectorApp&) = delete;
    CProjectorApp& operator=(const CProjectorApp&) = delete;

    // Creates the settings, unpacks and loads the payload, then runs the player
    // window, the installation pages or the file association as the command line and
    // the run type decide. Always returns false: nothing runs after it.
    bool InitInstance();
    // Deletes the settings and removes the work folder; returns the exit value: 0,
    // or 1 when the file to open could not be played.
    int ExitInstance();

    // The one path the command line consists of. When the program's own payload holds
    // no loadable project, start-up plays this file instead: a Flash movie, a
    // standalone-player projector or a projector of ours (see payload/opened_file.h).
    // "2" and the screen-saver switches keep their meaning and are never taken as a
    // file (see IsFileArgument).
    void SetFileToOpen(std::string path) { fileToOpen_ = std::move(path); }

    // The window xscreensaver started this run into (0: none); a screen saver started
    // so runs without a run request on its command line.
    void SetScreenSaverWindow(unsigned long window) { screenSaverWindow_ = window; }

    bool ProjectLoaded() const { return projectLoaded_; }
    RunType CurrentRunType() const { return runType_; }

    // The folder that holds the work folders of all runs.
    static std::string BaseFolder();

private:
    bool ExtractAndLoad(CProjectSettings& settings, RunType& runType);
    bool OpenNamedFile(CProjectSettings& settings);
    bool Fail(const std::string& message);
    void CreateSettings();
    void RunPlayerWindow(const CProjectSettings& settings);

    std::string commandLine_;
    std::string programPath_;
    StartupServices services_;
    std::unique_ptr<CProjectSettings> settings_;
    FolderLock workFolderLock_;
    std::string fileToOpen_;
    bool projectLoaded_ = false;
    int exitStatus_ = 0;
    RunType runType_ = RunType::Player;
    unsigned long screenSaverWindow_ = 0;
};
