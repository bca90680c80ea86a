#pragma once
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "install/application_install.h"

class CProjectSettings;
class QLineEdit;
class ScreenSaverInstaller;

// What the installation page shows and installs.
struct InstallPageSetup {
    bool screenSaver = false;   // the page's screen-saver form
    bool hasAgreement = false;  // the left-hand button reads "Back"
    std::string applicationName;
    std::string installerMessage;
    std::string programFilesFolder;
    ApplicationInstallOptions options;
    InstallPlaces places;
};

// The setup for the running program with these settings and the user's folders.
InstallPageSetup InstallPageSetupFor(const CProjectSettings& settings, bool screenSaver);

// Shows the folder picker starting at a folder; the chosen folder, or nothing.
using FolderPicker = std::function<std::optional<std::string>(const std::string& startFolder)>;

// The installation page (template 1930). "Install" installs (as an application, or
// through the screen-saver installer) and ends the page with result 1 unless the
// folder or name is empty; the left-hand button ends it with result 2; Esc and the
// close box with 3.
class CInstallDialog : public QDialog {
public:
    enum Result { None = 0, Installed = 1, Back = 2, Closed = 3 };

    CInstallDialog(InstallPageSetup setup, InstallUser& user, ScreenSaverInstaller* screenSaverInstaller,
                   FolderPicker picker, QWidget* parent = nullptr);

    int Run();
    int Result() const { return result_; }
    std::string FolderText() const;

    // The page's buttons, as a click on them does.
    void Install();
    void Browse();

protected:
    void reject() override;

private:
    void End(int result);

    InstallPageSetup setup_;
    InstallUser& user_;
    ScreenSaverInstaller* screenSaverInstaller_;
    FolderPicker picker_;
    QLineEdit* folder_ = nullptr;
    int result_ = None;
};
