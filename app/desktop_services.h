#pragma once
#include "app/install_loop.h"
#include "app/projector_app.h"
#include "install/message_box_user.h"

class ScreenSaverInstaller;

// Start-up's services of installation and integration: the two pages of an
// installation run, the file association of command line "2" and the Flash Player
// check with its installer.
class DesktopServices : public InstallPages {
public:
    // Supplies the services to start-up; `this` must outlive the run.
    void AddTo(StartupServices& services);

    // The screen-saver installation the installation page runs in its screen-saver
    // form; without one, that page reports the installation as failed.
    void SetScreenSaverInstaller(ScreenSaverInstaller* installer) { screenSaverInstaller_ = installer; }

    int RunAgreementPage() override;
    int RunInstallationPage(bool screenSaverForm) override;

private:
    MessageBoxUser user_;
    ScreenSaverInstaller* screenSaverInstaller_ = nullptr;
};
