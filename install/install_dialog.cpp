/*
 * The installation page, built from its template in either the application form or the
 * screen-saver form. InstallPageSetupFor turns project settings and the user's folders into an
 * InstallPageSetup. The constructor builds the controls, fills the folder field and wires the
 * buttons. Install hands the text to InstallApplication or to the screen-saver installer, and
 * Browse rebuilds the folder text from a picked folder. Every way out goes through End, which
 * records the result that Run returns.
 */
#include "install/install_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "install/install_templates.h"
#include "install/screen_saver_installer.h"
#include "project/project_settings.h"
#include "resources/template_builder.h"
#include "util/file_tests.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kEmptyNameMessage = "Please type in a valid screensaver name";
constexpr const char* kNoScreenSaverMessage = "Failed to install the screensaver";

template <typename Widget>
Widget* Control(const QWidget* dialog, InstallControlId id) {
    // The cast is unchecked: the caller must name the widget type that was made for that id.
    return static_cast<Widget*>(InstallControl(dialog, id));
}

}  // namespace

InstallPageSetup InstallPageSetupFor(const CProjectSettings& settings, bool screenSaver) {
    const auto& o = settings.Options();
    InstallPageSetup setup;
    setup.screenSaver = screenSaver;
    setup.hasAgreement = !o.agreementText.empty();
    setup.applicationName = o.applicationName;
    setup.installerMessage = o.installerMessage;
    setup.programFilesFolder = ProgramFilesFolder();
    // The settings keep these switches as numbers; any non-zero value counts as on.
    setup.options.desktopShortcut = o.desktopShortcut != 0;
    setup.options.helpShortcut = o.helpShortcut != 0;
    setup.options.helpIsFile = o.helpIsFile != 0;
    setup.options.helpFile = o.helpFile;
    setup.options.helpLocation = o.helpLocation;
    setup.options.launchAfterInstall = o.launchAfterInstall != 0;
    setup.places = {ProgramPath(), ScratchFolder(), StartMenuFolder(), DesktopFolder()};
    return setup;
}

CInstallDialog::CInstallDialog(InstallPageSetup setup, InstallUser& user,
                               ScreenSaverInstaller* screenSaverInstaller, FolderPicker picker,
                               QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      user_(user),
      screenSaverInstaller_(screenSaverInstaller),
      picker_(std::move(picker)) {
    resources::BuildFromTemplate(this, InstallationTemplate(),
                                 [this](const resources::ControlTemplate& control, QWidget*) -> QWidget* {
                                     // The template's icon control carries kUnaddressedControl, so
                                     // it is matched before the id is read as an InstallControlId.
                                     if (control.id == kUnaddressedControl)
                                         return ProgramIconControl(this, control);
                                     switch (static_cast<InstallControlId>(control.id)) {
                                     // The template declares Folder as a static; it becomes a line
                                     // edit so the text can be shown and, in the screen-saver
                                     // form, typed.
                                     case InstallControlId::Folder: return new QLineEdit(this);
                                     case InstallControlId::Message: {
                                         // The message area becomes a read-only plain text edit in
                                         // place of the template's static.
                                         auto* message = new QPlainTextEdit(this);
                                         message->setReadOnly(true);
                                         return message;
                                     }
                                     default: return nullptr;
                                     }
                                 });
    folder_ = Control<QLineEdit>(this, InstallControlId::Folder);
    auto* label = Control<QLabel>(this, InstallControlId::FolderLabel);
    auto* browse = Control<QPushButton>(this, InstallControlId::Browse);
    auto* message = Control<QPlainTextEdit>(this, InstallControlId::Message);
    auto* backOrCancel = Control<QPushButton>(this, InstallControlId::BackOrCancel);
    auto* install = Control<QPushButton>(this, InstallControlId::Ok);

    if (setup_.screenSaver) {
        label->setText(QStringLiteral("Screensaver Name"));
        // In the screen-saver form the field holds the name itself. It starts as the application
        // name, and Browse is hidden.
        folder_->setText(QString::fromStdString(setup_.applicationName));
        browse->hide();
    } else {
        label->setText(QStringLiteral("Installation Folder"));
        folder_->setText(
            QString::fromStdString(ApplicationFolderIn(setup_.programFilesFolder, setup_.applicationName)));
        folder_->setEnabled(false);  // only Browse changes it
    }
    message->setPlainText(QString::fromStdString(setup_.installerMessage));
    // An empty installer message hides the area.
    message->setVisible(!setup_.installerMessage.empty());
    message->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    if (setup_.hasAgreement) backOrCancel->setText(QStringLiteral("Back"));

    install->setDefault(true);
    install->setFocus();
    connect(install, &QPushButton::clicked, this, &CInstallDialog::Install);
    connect(browse, &QPushButton::clicked, this, &CInstallDialog::Browse);
    // The left-hand button always ends the page with Back, whether it reads Back or Cancel.
    connect(backOrCancel, &QPushButton::clicked, this, [this] { End(Back); });
}

int CInstallDialog::Run() {
    exec();
    // result_ is what End stored; it stays None if the dialog ended without End.
    return result_;
}

std::string CInstallDialog::FolderText() const { return folder_->text().toStdString(); }

void CInstallDialog::Install() {
    const std::string text = FolderText();
    if (setup_.screenSaver) {
        // An empty name keeps the page open after the error message.
        if (text.empty()) {
            user_.Message("Error", kEmptyNameMessage);
            return;
        }
        if (screenSaverInstaller_)
            screenSaverInstaller_->Install(text);
        else
            user_.Message("Error", kNoScreenSaverMessage);  // this program has no screen-saver installation
        // The page ends with Installed even when there is no screen-saver installer and the error
        // message was shown.
        End(Installed);
        return;
    }
    // Both Installed and Failed end the page with the Installed result; InstallApplication has
    // already told the user which. Only StayOnPage keeps the page open.
    if (InstallApplication(text, setup_.options, setup_.places, user_) == InstallOutcome::StayOnPage) return;
    End(Installed);
}

void CInstallDialog::Browse() {
    if (!picker_) return;
    // The picker starts at FolderOf the current folder text.
    std::optional<std::string> chosen = picker_(FolderOf(FolderText()));
    // A cancelled picker, or a folder that does not exist, leaves the text unchanged.
    if (!chosen || !FolderExists(*chosen)) return;
    // The application name is appended to the chosen folder, the same way the page's first text
    // was built.
    folder_->setText(QString::fromStdString(ApplicationFolderIn(*chosen, setup_.applicationName)));
}

// Esc and the close box come here and end the page with Closed.
void CInstallDialog::reject() { End(Closed); }

void CInstallDialog::End(int result) {
    result_ = result;
    // Only Installed maps to Accepted. Back and Closed both make exec return Rejected, so callers
    // tell them apart through result_.
    done(result == Installed ? QDialog::Accepted : QDialog::Rejected);
}
