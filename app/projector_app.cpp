#include "app/projector_app.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/command_line.h"
#include "app/startup_plan.h"
#include "payload/opened_file.h"
#include "payload/payload_extractor.h"
#include "platform/abandoned_work_folders.h"
#include "project/movie_project.h"
#include "project/project_file_writer.h"
#include "project/project_settings.h"
#include "util/file_tests.h"
#include "util/opened_file_folder.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kBaseFolderName = "Velviewer";
constexpr const char* kProjectFileName = "/tempArc.arc";

WindowFrameOptions FrameOptionsOf(const CProjectSettings& s) {
    WindowFrameOptions o;
    o.windowMode = s.Options().windowMode;
    o.sizeMode = s.Options().sizeMode;
    o.titleBar = s.Options().titleBar;
    o.resizable = s.Options().resizable;
    o.systemMenu = s.Options().systemMenu;
    o.minimizeBox = s.Options().minimizeBox;
    o.maximizeBox = s.Options().maximizeBox;
    return o;
}

}  // namespace

CProjectorApp::CProjectorApp(std::string commandLine, std::string programPath, StartupServices services)
    : commandLine_(std::move(commandLine)),
      programPath_(std::move(programPath)),
      services_(std::move(services)) {}

CProjectorApp::~CProjectorApp() {
    if (settings_) ExitInstance();
}

std::string CProjectorApp::BaseFolder() {
    std::string data = ApplicationDataFolder();
    return data.empty() ? std::string() : data + "/" + kBaseFolderName;
}

bool CProjectorApp::InitInstance() {
    CreateSettings();
    projectLoaded_ = ExtractAndLoad(*settings_, runType_);

    // A file opened from the command line was asked for by name: a screen saver among
    // them runs without its run request.
    bool opened = false;
    if (!projectLoaded_ && IsFileArgument(fileToOpen_)) {
        if (!OpenNamedFile(*settings_)) return false;
        opened = true;
    }

    const CProjectSettings& settings = *settings_;
    StartupPlan plan =
        PlanStartup(commandLine_, projectLoaded_ && !opened, runType_, settings.Options().checkFlashPlayer,
                    settings.Options().checkFlashScreenSaver, screenSaverWindow_ != 0);
    switch (plan.action) {
    case RunAction::AssociateFileType:
        if (services_.associateFileType) services_.associateFileType();
        return false;
    case RunAction::End: return false;
    case RunAction::PlayerWindow:
    case RunAction::InstallationLoop: break;
    }
    if (plan.flashPlayerCheck && services_.checkFlashPlayer) services_.checkFlashPlayer();
    if (plan.action == RunAction::PlayerWindow)
        RunPlayerWindow(settings);
    else if (services_.installPages)
        RunInstallationLoop(*services_.installPages, !settings.Options().agreementText.empty(), runType_);
    return false;
}

// The settings' first reset creates this run's work folder. Under the base folder's
// lock, the new folder is locked for the life of the process and the folders that
// earlier runs left behind (crashed or killed) are removed; the base lock keeps a
// sweep of another instance away from a folder that is created but not yet locked.
void CProjectorApp::CreateSettings() {
    std::string base = BaseFolder();
    FolderLock baseLock;
    if (!base.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        baseLock.Lock(base);
    }
    settings_ = std::make_unique<CProjectSettings>();
    SetSettings(settings_.get());
    std::string workFolder = WorkFolder();
    workFolderLock_.TryLock(workFolder);
    if (services_.workFolderCreated) services_.workFolderCreated(workFolder);
    if (baseLock.Held()) RemoveAbandonedWorkFolders(base, workFolder);
}

bool CProjectorApp::ExtractAndLoad(CProjectSettings& settings, RunType& runType) {
    if (!FileExists(programPath_)) return false;
    CPayloadExtractor extractor;
    if (!extractor.Extract(programPath_, WorkFolder(), runType)) return false;
    return settings.Load(WorkFolder() + kProjectFileName);
}

// A movie (on its own or from a standalone-player projector) becomes a project of one
// item written into the work folder and loaded like a payload's; a projector of ours
// is extracted as if it were this program's own payload, run type included.
bool CProjectorApp::OpenNamedFile(CProjectSettings& settings) {
    const std::string& path = fileToOpen_;
    OpenedFile file = ExamineOpenedFile(path);
    if (!IsOpenable(file.kind)) return Fail(OpenedFileProblem(path, file.kind));
    const std::string projectFile = WorkFolder() + kProjectFileName;
    const std::string damaged = "Cannot open \"" + path + "\": the project it carries is damaged.";
    if (file.kind == OpenedFileKind::Projector) {
        RunType runType = RunType::Player;
        if (!CPayloadExtractor().Extract(path, WorkFolder(), runType) || !settings.Load(projectFile))
            return Fail(damaged);
        runType_ = runType;
        return true;
    }
    std::string movie;
    if (!ReadOpenedMovie(path, file, movie))
        return Fail("Cannot open \"" + path + "\": the file cannot be read.");
    std::vector<std::uint8_t> bytes =
        WriteProjectFile(MovieProject(FileNameOf(path), MovieFileNameFor(path), std::move(movie)));
    {
        std::ofstream out(projectFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return Fail("Cannot open \"" + path + "\": the work folder cannot be written.");
    }
    runType_ = RunType::Player;
    if (!settings.Load(projectFile)) return Fail(damaged);
    std::error_code ec;
    SetOpenedFileFolder(std::filesystem::absolute(path, ec).parent_path().string());
    return true;
}

bool CProjectorApp::Fail(const std::string& message) {
    exitStatus_ = 1;
    if (services_.reportProblem) services_.reportProblem(message);
    return false;
}

void CProjectorApp::RunPlayerWindow(const CProjectSettings& settings) {
    if (!services_.runPlayerWindow) return;
    services_.runPlayerWindow(ChoosePlayerTemplate(runType_, FrameOptionsOf(settings)), runType_);
}

int CProjectorApp::ExitInstance() {
    SetSettings(nullptr);
    settings_.reset();  // its last reset empties the Workspace folder
    RemoveWorkFolder();
    workFolderLock_.Release();
    SetOpenedFileFolder({});
    return exitStatus_;
}
