#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/projector_app.h"
#include "builders/swf_builder.h"
#include "payload/archive_writer.h"
#include "payload/container.h"
#include "platform/folder_lock.h"
#include "project/project_file_writer.h"
#include "project/project_settings.h"
#include "tests/support/temp_dir.h"
#include "util/opened_file_folder.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;
    std::string bytes;
};

// A program file: some bytes standing for the player, then the container and trailer.
void WriteProgram(const std::string& path, int runType, const std::vector<Entry>& entries,
                  const std::string& brokenEntryName = {}) {
    std::vector<std::uint8_t> container;
    {
        ArchiveWriter out(container);
        ContainerHeader header;
        header.runType = static_cast<RunType>(runType);
        header.entryCount = static_cast<std::int32_t>(entries.size() + (brokenEntryName.empty() ? 0 : 1));
        WriteContainerHeader(out, header);
        for (const Entry& e : entries) {
            out.String(e.name);
            WriteBlob(out, std::span(reinterpret_cast<const std::uint8_t*>(e.bytes.data()), e.bytes.size()));
        }
        if (!brokenEntryName.empty()) {
            // A blob whose data is no zlib stream.
            out.String(brokenEntryName);
            std::vector<std::uint8_t> junk = {4, 0, 0, 0, 'n', 'o', 'p', 'e'};
            out.Block(junk);
        }
        out.Close();
    }
    std::string file =
        "\x7f"
        "ELF stands in for the player program";
    file.append(reinterpret_cast<const char*>(container.data()), container.size());
    auto put32 = [&file](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<std::uint32_t>(container.size()));
    put32(kPayloadSignature);
    WriteFileBytes(path, file);
}

std::string ProjectBytes(const ProjectFileContent& content) {
    std::vector<std::uint8_t> bytes = WriteProjectFile(content);
    return std::string(bytes.begin(), bytes.end());
}

ProjectFileContent TwoItemProject() {
    ProjectFileContent content;
    content.options.windowTitle = "Loaded show";
    for (const char* name : {"one", "two"}) {
        ProjectFileItem item;
        item.name = name;
        item.path = std::string("C:\\show\\") + name + ".swf";
        item.bytes = "FWS not really a movie";
        content.items.push_back(item);
    }
    return content;
}

// Scripted installation pages that record what was shown.
class RecordingPages : public InstallPages {
public:
    explicit RecordingPages(std::vector<std::string>& log) : log_(log) {}
    int RunAgreementPage() override {
        log_.push_back("agreement");
        return static_cast<int>(AgreementResult::Accepted);
    }
    int RunInstallationPage(bool screenSaverForm) override {
        log_.push_back(screenSaverForm ? "install screen saver" : "install application");
        return static_cast<int>(InstallPageResult::Installed);
    }

private:
    std::vector<std::string>& log_;
};

class ProjectorAppTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetWorkFolder(); }
    void TearDown() override { ForgetWorkFolder(); }

    // Runs start-up and exit processing with services that record their calls.
    std::vector<std::string> Run(const std::string& commandLine, const std::string& programPath,
                                 const std::string& fileToOpen = {}) {
        std::vector<std::string> log;
        RecordingPages pages(log);
        StartupServices services;
        services.runPlayerWindow = [&](PlayerTemplate templateId, RunType runType) {
            CProjectSettings* settings = Settings();
            log.push_back("window " + std::to_string(static_cast<int>(templateId)) + " " +
                          RunTypeName(runType) + " items " +
                          std::to_string(settings ? settings->MovieItemCount() : -1));
            FolderLock probe;
            workFolderWasLocked = !probe.TryLock(WorkFolder());
            workFolder = WorkFolder();
            openedFolder = OpenedFileFolder();
            if (settings) {
                title = settings->Options().windowTitle;
                CMovieItem* first = settings->MovieItemAt(0);
                firstItem = first ? FileNameOf(first->FilePath()) + " " + std::to_string(first->Width()) +
                                        "x" + std::to_string(first->Height())
                                  : "";
            }
        };
        services.reportProblem = [&](const std::string& message) { log.push_back("problem: " + message); };
        services.associateFileType = [&] { log.push_back("associate"); };
        services.checkFlashPlayer = [&] { log.push_back("flash check"); };
        services.installPages = &pages;
        CProjectorApp app(commandLine, programPath, services);
        app.SetFileToOpen(fileToOpen);
        EXPECT_FALSE(app.InitInstance());
        loaded = app.ProjectLoaded();
        runType = app.CurrentRunType();
        if (workFolder.empty()) workFolder = WorkFolder();
        exitStatus = app.ExitInstance();
        return log;
    }

    TempDir dir;
    bool loaded = false;
    RunType runType = RunType::Player;
    bool workFolderWasLocked = false;
    std::string workFolder;
    int exitStatus = -1;
    std::string title;
    std::string firstItem;
    std::string openedFolder;
};

using Log = std::vector<std::string>;

std::string Movie() {
    swfbuild::SwfBuilder swf(6, 320, 240);
    swf.ShowFrame();
    return swf.Bytes(swfbuild::Compression::Zlib);
}

std::string StandaloneProjector(const std::string& movie) {
    std::string file = "MZ stands in for a program" + movie + "\x56\x34\x12\xFA";
    for (int i = 0; i < 4; ++i) file += static_cast<char>((movie.size() >> (8 * i)) & 0xFF);
    return file;
}

}  // namespace

TEST_F(ProjectorAppTest, WithoutPayloadPlaysWithDefaults) {
    WriteFileBytes(dir / "plain", "a program without payload");
    EXPECT_EQ(Run("", dir / "plain"), (Log{"flash check", "window 1925 Player items 0"}));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Run("", dir / "absent"), (Log{"flash check", "window 1925 Player items 0"}));
}

TEST_F(ProjectorAppTest, LoadedProjectDecidesTheTemplateAndTheCheck) {
    ProjectFileContent content = TwoItemProject();
    content.options.resizable = 0;
    content.options.minimizeBox = 0;
    content.options.maximizeBox = 0;
    content.options.checkFlashPlayer = 0;
    WriteProgram(dir / "show", 0, {{"tempArc.arc", ProjectBytes(content)}});
    EXPECT_EQ(Run("", dir / "show"), (Log{"window 102 Player items 2"}));
    EXPECT_TRUE(loaded);
}

TEST_F(ProjectorAppTest, CommandLineTwoAssociatesWhateverThePayload) {
    for (int type : {0, 1, 2, 3}) {
        WriteProgram(dir / "show", type, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
        EXPECT_EQ(Run("2", dir / "show"), (Log{"associate"})) << type;
    }
    WriteProgram(dir / "show", 0, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
    EXPECT_EQ(Run("22", dir / "show"), (Log{"flash check", "window 1925 Player items 2"}));
}

TEST_F(ProjectorAppTest, ScreenSaverRunsOnlyOnItsRequest) {
    ProjectFileContent content = TwoItemProject();
    content.options.checkFlashScreenSaver = 0;
    WriteProgram(dir / "saver", 2, {{"tempArc.arc", ProjectBytes(content)}});
    EXPECT_EQ(Run("/s", dir / "saver"), (Log{"window 1917 ScreenSaver items 2"}));
    EXPECT_EQ(Run("/c", dir / "saver"), (Log{}));
    EXPECT_EQ(Run("", dir / "saver"), (Log{}));
    EXPECT_EQ(runType, RunType::ScreenSaver);
}

TEST_F(ProjectorAppTest, HeaderReadButEntryFailedKeepsTheRunType) {
    WriteProgram(dir / "saver", 2, {{"tempArc.arc", ProjectBytes(TwoItemProject())}}, "broken.bin");
    // Not loaded: no run-request test, default settings (the saver check is on).
    EXPECT_EQ(Run("", dir / "saver"), (Log{"flash check", "window 1917 ScreenSaver items 0"}));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(runType, RunType::ScreenSaver);
}

TEST_F(ProjectorAppTest, InstallerRunTypesRunThePages) {
    ProjectFileContent content = TwoItemProject();
    content.options.agreementText = "Be nice.";
    WriteProgram(dir / "setup", 1, {{"tempArc.arc", ProjectBytes(content)}});
    EXPECT_EQ(Run("", dir / "setup"), (Log{"agreement", "install application"}));
    WriteProgram(dir / "setup", 3, {{"tempArc.arc", ProjectBytes(content)}});
    EXPECT_EQ(Run("", dir / "setup"), (Log{"agreement", "install screen saver"}));
    WriteProgram(dir / "setup", 7, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
    EXPECT_EQ(Run("", dir / "setup"), (Log{"install application"}));
    WriteProgram(dir / "setup", -3, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
    EXPECT_EQ(Run("", dir / "setup"), (Log{"install application"}));
}

TEST_F(ProjectorAppTest, WorkFolderIsLockedWhileRunningAndGoneAfterExit) {
    WriteProgram(dir / "show", 0, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
    Run("", dir / "show");
    EXPECT_TRUE(workFolderWasLocked);
    ASSERT_FALSE(workFolder.empty());
    EXPECT_FALSE(fs::exists(workFolder));
    EXPECT_EQ(Settings(), nullptr);
}

TEST_F(ProjectorAppTest, StartUpRemovesAbandonedFoldersOnly) {
    std::string base = CProjectorApp::BaseFolder();
    fs::create_directories(fs::path(base) / "1234567" / "Workspace");
    WriteFileBytes(base + "/1234567/pts.dat", "left by a crashed run");
    fs::create_directories(fs::path(base) / "7654321");
    FolderLock liveRun;
    ASSERT_TRUE(liveRun.TryLock(base + "/7654321"));

    WriteFileBytes(dir / "plain", "no payload");
    Run("", dir / "plain");

    EXPECT_FALSE(fs::exists(base + "/1234567"));
    EXPECT_TRUE(fs::exists(base + "/7654321"));
    EXPECT_EQ(fs::path(workFolder).parent_path(), fs::path(base));
}

TEST_F(ProjectorAppTest, WithoutItsOwnProjectPlaysTheNamedFile) {
    WriteFileBytes(dir / "plain", "a program without payload");
    WriteFileBytes(dir / "Clock.swf", Movie());
    EXPECT_EQ(Run("Clock.swf", dir / "plain", dir / "Clock.swf"),
              (Log{"flash check", "window 1925 Player items 1"}));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(title, "Clock.swf");
    EXPECT_EQ(firstItem, "Clock.swf 320x240");
    EXPECT_EQ(openedFolder, dir.Path().string());  // where its "fscommand" folder lies
    EXPECT_EQ(OpenedFileFolder(), "");

    WriteFileBytes(dir / "Game.exe", StandaloneProjector(Movie()));
    EXPECT_EQ(Run("Game.exe", dir / "plain", dir / "Game.exe"),
              (Log{"flash check", "window 1925 Player items 1"}));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(title, "Game.exe");
    EXPECT_EQ(firstItem, "Game.swf 320x240");
    EXPECT_FALSE(fs::exists(workFolder));
}

TEST_F(ProjectorAppTest, ANamedProjectorOfOursRunsWithItsRunType) {
    WriteFileBytes(dir / "plain", "a program without payload");
    ProjectFileContent content = TwoItemProject();
    content.options.checkFlashScreenSaver = 0;
    WriteProgram(dir / "saver.scr", 2, {{"tempArc.arc", ProjectBytes(content)}});
    // Named on the command line, a screen saver needs no run request.
    EXPECT_EQ(Run("saver.scr", dir / "plain", dir / "saver.scr"), (Log{"window 1917 ScreenSaver items 2"}));
    EXPECT_EQ(title, "Loaded show");
    EXPECT_EQ(openedFolder, "");
    EXPECT_EQ(runType, RunType::ScreenSaver);
    WriteProgram(dir / "setup.exe", 1, {{"tempArc.arc", ProjectBytes(content)}});
    EXPECT_EQ(Run("setup.exe", dir / "plain", dir / "setup.exe"), (Log{"install application"}));
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(ProjectorAppTest, ItsOwnProjectAndTheSwitchesComeFirst) {
    WriteFileBytes(dir / "Clock.swf", Movie());
    WriteProgram(dir / "show", 0, {{"tempArc.arc", ProjectBytes(TwoItemProject())}});
    EXPECT_EQ(Run("x", dir / "show", dir / "Clock.swf"), (Log{"flash check", "window 1925 Player items 2"}));
    EXPECT_EQ(title, "Loaded show");
    WriteFileBytes(dir / "plain", "a program without payload");
    EXPECT_EQ(Run("2", dir / "plain", "2"), (Log{"associate"}));
    EXPECT_EQ(Run("/s", dir / "plain", "/s"), (Log{"flash check", "window 1925 Player items 0"}));
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(ProjectorAppTest, AFileThatCannotBePlayedEndsWithAMessageAndStatusOne) {
    WriteFileBytes(dir / "plain", "a program without payload");
    fs::create_directory(dir / "folder");
    WriteFileBytes(dir / "empty", "");
    WriteFileBytes(dir / "text", "hello\n");
    WriteProgram(dir / "broken", 0, {}, "broken.bin");
    const struct {
        std::string file;
        std::string problem;
    } cases[] = {
        {"folder", "it is a folder"},
        {"absent", "there is no such file"},
        {"empty", "the file is empty"},
        {"text", "it is neither a Flash movie nor a projector"},
        {"broken", "the project it carries is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Log log = Run(c.file, dir / "plain", dir / c.file);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("problem: Cannot open \"" + dir / c.file + "\": " + c.problem),
                  std::string::npos)
            << log[0];
        EXPECT_EQ(exitStatus, 1);
        EXPECT_FALSE(fs::exists(workFolder));
    }
}
