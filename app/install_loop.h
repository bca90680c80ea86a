#pragma once
#include "payload/run_type.h"

// Results of the agreement page.
enum class AgreementResult : int { Declined = 0, Accepted = 1, Closed = 2 };
// Results of the installation page.
enum class InstallPageResult : int { Closed = 0, Installed = 1, Back = 2, Cancelled = 3 };

// The two modal pages of an installation; each call shows its page and returns the
// page's result code (any integer: an unknown code shows the page again).
class InstallPages {
public:
    virtual ~InstallPages() = default;
    virtual int RunAgreementPage() = 0;
    virtual int RunInstallationPage(bool screenSaverForm) = 0;
};

// The page flow of an installation run: the agreement page first when there is an
// agreement text, then the installation page (in its screen-saver form for
// InstallScreenSaver); Back returns to the agreement, or ends the flow when there is
// none; declining, closing, cancelling or installing ends it.
void RunInstallationLoop(InstallPages& pages, bool hasAgreement, RunType runType);
