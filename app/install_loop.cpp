/*
 * Drives the installation's two pages as a small state machine: each page's result code picks the
 * next page until Done.
 */
#include "app/install_loop.h"

#include "app/run_type_rules.h"

namespace {

enum class Page { Agreement, Installation, Done };

Page AfterAgreement(int result) {
    switch (static_cast<AgreementResult>(result)) {
    case AgreementResult::Accepted: return Page::Installation;
    case AgreementResult::Declined:
    case AgreementResult::Closed: return Page::Done;
    }
    // A code outside the enum, such as 7, falls past the switch and shows the agreement page
    // again.
    return Page::Agreement;
}

Page AfterInstallation(int result, bool hasAgreement) {
    switch (static_cast<InstallPageResult>(result)) {
    // Without an agreement, Back has no page to return to, so the flow ends.
    case InstallPageResult::Back: return hasAgreement ? Page::Agreement : Page::Done;
    case InstallPageResult::Closed:
    case InstallPageResult::Installed:
    case InstallPageResult::Cancelled: return Page::Done;
    }
    // An unknown code shows the installation page again.
    return Page::Installation;
}

}  // namespace

void RunInstallationLoop(InstallPages& pages, bool hasAgreement, RunType runType) {
    const bool screenSaverForm = InstallsScreenSaver(runType);
    Page page = hasAgreement ? Page::Agreement : Page::Installation;
    while (page != Page::Done) {
        if (page == Page::Agreement)
            page = AfterAgreement(pages.RunAgreementPage());
        else
            page = AfterInstallation(pages.RunInstallationPage(screenSaverForm), hasAgreement);
    }
}
