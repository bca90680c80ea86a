/*
 * Connects the installation dialogs, the file association and the Flash Player check to start-up's
 * services. Each page method builds its modal dialog from the current project settings and returns
 * the dialog's result code to the installation loop.
 */
#include "app/desktop_services.h"

#include "install/agreement_dialog.h"
#include "install/file_association.h"
#include "install/flash_player_check.h"
#include "install/flash_setup_dialog.h"
#include "install/folder_dialog.h"
#include "install/install_dialog.h"
#include "project/project_settings.h"

void DesktopServices::AddTo(StartupServices& services) {
    services.installPages = this;
    services.associateFileType = [] { AssociateFileType(); };
    services.checkFlashPlayer = [] {
        // The check receives the installed version and, as a callback, a run of the setup dialog.
        CheckFlashPlayer(InstalledFlashVersion(), [] { CFlashSetupDialog().Run(); });
    };
}

int DesktopServices::RunAgreementPage() {
    CAgreementDialog page(Settings()->Options().agreementText);
    return page.Run();
}

int DesktopServices::RunInstallationPage(bool screenSaverForm) {
    CInstallDialog page(InstallPageSetupFor(*Settings(), screenSaverForm), user_, screenSaverInstaller_,
                        PickFolder);
    return page.Run();
}
