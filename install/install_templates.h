#pragma once
// The dialog templates of the installation (1930, 1931) and of the Flash Player
// installation's wait window (133), with their control ids.
#include "resources/dialog_template.h"

class QWidget;

// Id of the controls a dialog never addresses (icons, headings).
inline constexpr int kUnaddressedControl = -1;

enum class InstallControlId : int {
    Ok = 1,
    Cancel = 2,
    Message = 1231,
    Folder = 1932,
    FolderLabel = 1933,
    Agreement = 1937,
    Browse = 1938,
    BackOrCancel = 1940,
};

enum class InstallTemplateId : int { FlashSetup = 133, Installation = 1930, Agreement = 1931 };

const resources::DialogTemplate& InstallationTemplate();
const resources::DialogTemplate& AgreementTemplate();
const resources::DialogTemplate& FlashSetupTemplate();

// The child made for a control of these templates; null when there is none.
QWidget* InstallControl(const QWidget* dialog, InstallControlId id);

// The program's icon in the place of the template's icon control.
QWidget* ProgramIconControl(QWidget* dialog, const resources::ControlTemplate& control);
