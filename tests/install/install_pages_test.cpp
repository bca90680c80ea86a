// The installation pages and the Flash Player installation's wait window, on the
// offscreen platform.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "install/agreement_dialog.h"
#include "install/flash_setup_dialog.h"
#include "install/folder_dialog.h"
#include "install/install_dialog.h"
#include "install/install_templates.h"
#include "install/screen_saver_installer.h"
#include "project/project_settings.h"
#include "tests/install/recording_user.h"
#include "tests/support/temp_dir.h"
#include "util/work_folders.h"

namespace {

// Stands in for the screen-saver installation and records each name it is asked to install.
class RecordingSaverInstaller : public ScreenSaverInstaller {
public:
    void Install(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

template <typename Widget>
Widget* Control(const QWidget* dialog, InstallControlId id) {
    // Looks a control up by its id and casts it to the expected widget type, so a missing control
    // or one of another type is reported with its id.
    auto* widget = qobject_cast<Widget*>(InstallControl(dialog, id));
    EXPECT_NE(widget, nullptr) << static_cast<int>(id);
    return widget;
}

// Every setup shares the application name and program-files folder, so the default application
// folder is that folder plus "/Demo Show".
InstallPageSetup PageSetup(bool screenSaver, bool hasAgreement, const std::string& message = {}) {
    InstallPageSetup setup;
    setup.screenSaver = screenSaver;
    setup.hasAgreement = hasAgreement;
    setup.applicationName = "Demo Show";
    setup.installerMessage = message;
    setup.programFilesFolder = "/home/u/.local/opt";
    return setup;
}

// Clicks `button` once the page's modal loop runs; returns the page's result.
int RunClicking(CInstallDialog& page, QPushButton* button) {
    // A zero-delay timer fires from the event loop that Run starts, so the click lands while the
    // modal page is running rather than before it opens.
    QTimer::singleShot(0, button, &QPushButton::click);
    return page.Run();
}

}  // namespace

// For applications the folder field cannot be edited, and its default comes from
// programFilesFolder and the application name.
TEST(InstallationPage, ApplicationFormShowsTheDefaultFolderWhichOnlyBrowseChanges) {
    RecordingUser user;
    for (bool hasAgreement : {false, true}) {
        CInstallDialog page(PageSetup(false, hasAgreement, "Press Install"), user, nullptr, nullptr);
        EXPECT_EQ(page.windowTitle().toStdString(), "Installation");
        EXPECT_EQ(Control<QLabel>(&page, InstallControlId::FolderLabel)->text().toStdString(),
                  "Installation Folder");
        EXPECT_EQ(page.FolderText(), "/home/u/.local/opt/Demo Show");
        // With the field disabled, Browse is the way to change the folder.
        EXPECT_FALSE(Control<QLineEdit>(&page, InstallControlId::Folder)->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(&page, InstallControlId::Browse)->isHidden());
        EXPECT_EQ(Control<QPlainTextEdit>(&page, InstallControlId::Message)->toPlainText().toStdString(),
                  "Press Install");
        EXPECT_FALSE(Control<QPlainTextEdit>(&page, InstallControlId::Message)->isHidden());
        EXPECT_EQ(Control<QPushButton>(&page, InstallControlId::BackOrCancel)->text().toStdString(),
                  hasAgreement ? "Back" : "Cancel");
        EXPECT_TRUE(Control<QPushButton>(&page, InstallControlId::Ok)->isDefault());
    }
    // An empty installer message hides the message box.
    CInstallDialog quiet(PageSetup(false, false, ""), user, nullptr, nullptr);
    EXPECT_TRUE(Control<QPlainTextEdit>(&quiet, InstallControlId::Message)->isHidden());
}

// The picker callback receives programFilesFolder as its start and returns a folder or nullopt.
// Browse takes the choice when it exists as a folder and appends the application name; otherwise
// the default stays.
TEST(InstallationPage, BrowseTakesAnExistingChosenFolderFollowedByTheApplicationName) {
    TempDir dir;
    RecordingUser user;
    struct Case {
        const char* why;
        std::optional<std::string> chosen;
        std::string expected;
    };
    for (const Case& c : {
             Case{"existing folder", dir.Path().string(), dir / "Demo Show"},
             Case{"folder gone meanwhile", dir / "gone", "/home/u/.local/opt/Demo Show"},
             Case{"picker cancelled", std::nullopt, "/home/u/.local/opt/Demo Show"},
         }) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> starts;
        // The picker records each start folder it is given and answers with this case's choice.
        CInstallDialog page(PageSetup(false, false), user, nullptr, [&](const std::string& start) {
            starts.push_back(start);
            return c.chosen;
        });
        page.Browse();
        EXPECT_EQ(page.FolderText(), c.expected);
        EXPECT_EQ(starts, std::vector<std::string>{"/home/u/.local/opt"});
    }
}

TEST(InstallationPage, LeftButtonEndsWithBackAndEscWithClosed) {
    RecordingUser user;
    CInstallDialog back(PageSetup(false, true), user, nullptr, nullptr);
    EXPECT_EQ(RunClicking(back, Control<QPushButton>(&back, InstallControlId::BackOrCancel)),
              CInstallDialog::Back);
    CInstallDialog closed(PageSetup(false, false), user, nullptr, nullptr);
    // Rejecting the dialog, as Esc does, ends with Closed, and no message is shown on the way out.
    QTimer::singleShot(0, &closed, &QDialog::reject);
    EXPECT_EQ(closed.Run(), CInstallDialog::Closed);
    EXPECT_TRUE(user.shown.empty());
}

TEST(InstallationPage, ScreenSaverFormHandsTheTypedNameToTheScreenSaverInstallation) {
    RecordingUser user;
    RecordingSaverInstaller installer;
    CInstallDialog page(PageSetup(true, false), user, &installer, nullptr);
    EXPECT_EQ(Control<QLabel>(&page, InstallControlId::FolderLabel)->text().toStdString(),
              "Screensaver Name");
    EXPECT_EQ(page.FolderText(), "Demo Show");
    EXPECT_TRUE(Control<QLineEdit>(&page, InstallControlId::Folder)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&page, InstallControlId::Browse)->isHidden());

    // An empty name does not reach the installer. Install shows an error and leaves Result at
    // None, so the page stays open.
    Control<QLineEdit>(&page, InstallControlId::Folder)->setText("");
    page.Install();
    EXPECT_EQ(page.Result(), CInstallDialog::None) << "an empty name keeps the page open";
    EXPECT_EQ(user.shown, std::vector<std::string>{"Error: Please type in a valid screensaver name"});
    EXPECT_TRUE(installer.names.empty());

    Control<QLineEdit>(&page, InstallControlId::Folder)->setText("My Show");
    // Clicking OK with a name ends the modal run with Installed after the installer received
    // exactly that name.
    EXPECT_EQ(RunClicking(page, Control<QPushButton>(&page, InstallControlId::Ok)),
              CInstallDialog::Installed);
    EXPECT_EQ(installer.names, std::vector<std::string>{"My Show"});

    // A program without a screen-saver installation says that it failed.
    RecordingUser alone;
    // Without an installer object the page still ends with Installed, but tells the user that the
    // screensaver failed.
    CInstallDialog without(PageSetup(true, false), alone, nullptr, nullptr);
    EXPECT_EQ(RunClicking(without, Control<QPushButton>(&without, InstallControlId::Ok)),
              CInstallDialog::Installed);
    EXPECT_EQ(alone.shown, std::vector<std::string>{"Error: Failed to install the screensaver"});
}

TEST(AgreementPage, AgreeAndCancelGiveTheirResults) {
    for (auto [button, expected] : std::vector<std::pair<InstallControlId, int>>{
             {InstallControlId::Ok, CAgreementDialog::Agreed},
             {InstallControlId::Cancel, CAgreementDialog::Cancelled},
         }) {
        // The agreement text keeps its line break and is read-only. Each run builds a new page, so
        // the two buttons are tested independently.
        CAgreementDialog page("You agree.\nTwice.");
        EXPECT_EQ(Control<QPlainTextEdit>(&page, InstallControlId::Agreement)->toPlainText().toStdString(),
                  "You agree.\nTwice.");
        EXPECT_TRUE(Control<QPlainTextEdit>(&page, InstallControlId::Agreement)->isReadOnly());
        QTimer::singleShot(0, Control<QPushButton>(&page, button), &QPushButton::click);
        EXPECT_EQ(page.Run(), expected);
    }
}

TEST(FlashSetupWindow, RunsThePackageOfTheWorkFolderQuietlyThenCloses) {
    std::vector<std::pair<std::string, std::string>> runs;
    bool shownWhileRunning = false;
    const CFlashSetupDialog* shown = nullptr;
    // The callback plays the part of starting a package: it records the path and parameters and
    // notes whether the wait window is visible at that moment.
    CFlashSetupDialog wait([&](const std::string& path, const std::string& parameters) {
        runs.emplace_back(path, parameters);
        shownWhileRunning = shown && shown->isVisible();
        return false;  // as if the package could not be started: the window still closes
    });
    // shown is set after construction and before Run, so the callback sees the window once Run has
    // shown it.
    shown = &wait;
    wait.Run();
    EXPECT_TRUE(shownWhileRunning);
    // The package is FP.msi in the work folder, started with /Q, and it is started once.
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, std::string>>{{WorkFolder() + "/FP.msi", "/Q"}}));
    EXPECT_FALSE(wait.isVisible());
}

TEST(InstallationPage, SetupComesFromTheProjectSettingsAndTheUsersFolders) {
    CProjectSettings settings;  // every setting at its default
    // InstallPageSetupFor fills the names, message, options and places from default
    // CProjectSettings and the user's folders.
    InstallPageSetup setup = InstallPageSetupFor(settings, false);
    EXPECT_EQ(setup.applicationName, "Zuzaz Uzidevove");
    EXPECT_EQ(setup.installerMessage,
              "Please specify the application folder and press OK to install this application");
    EXPECT_FALSE(setup.hasAgreement);
    // Program files go under HOME in .local/opt, and the start menu folder goes under
    // XDG_DATA_HOME/applications, both read from the environment when the test runs.
    EXPECT_EQ(setup.programFilesFolder, std::string(std::getenv("HOME")) + "/.local/opt");
    EXPECT_TRUE(setup.options.desktopShortcut);
    EXPECT_FALSE(setup.options.helpShortcut);
    EXPECT_TRUE(setup.options.helpIsFile);
    EXPECT_TRUE(setup.options.launchAfterInstall);
    EXPECT_EQ(setup.places.startMenuFolder, std::string(std::getenv("XDG_DATA_HOME")) + "/applications");
    EXPECT_EQ(setup.places.scratchFolder, ScratchFolder());
}

TEST(FolderPicker, SelectTakesTheFolderBeingShown) {
    TempDir dir;
    std::filesystem::create_directories(dir / "inner");
    std::string chosen;
    CFolderDialog picker(chosen);
    EXPECT_EQ(picker.windowTitle().toStdString(), "Select folder");
    EXPECT_EQ(picker.labelText(QFileDialog::Accept).toStdString(), "Select");
    picker.SetInitialDirectory(dir / "inner");
    // accept is queued so it runs inside Run's event loop, and the picker hands back the directory
    // it is showing even though no entry was selected.
    QMetaObject::invokeMethod(&picker, "accept", Qt::QueuedConnection);
    EXPECT_TRUE(picker.Run());
    EXPECT_EQ(chosen, dir / "inner");

    // A cancelled picker leaves the caller's string as it was, and Run reports false.
    std::string untouched = "before";
    CFolderDialog cancelled(untouched);
    QTimer::singleShot(0, &cancelled, &QFileDialog::reject);
    EXPECT_FALSE(cancelled.Run());
    EXPECT_EQ(untouched, "before");
}
