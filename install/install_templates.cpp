/*
 * Holds the three installation dialog templates and the helpers that reach their controls. Each
 * template is built once, on the first call, into a function-local static. The two pages go
 * through Page, which adds the icon control and the shared style, size and title. The wait window
 * is written out whole. InstallControl and ProgramIconControl serve the dialogs that the template
 * builder fills from these templates.
 */
#include "install/install_templates.h"

#include <QApplication>
#include <QLabel>

#include "resources/template_builder.h"

namespace {

using resources::ControlKind;
using resources::ControlTemplate;
using resources::DialogTemplate;

// Converts the scoped enum to the int that the templates and FindControl use.
constexpr int Id(InstallControlId id) { return static_cast<int>(id); }

// Both pages get a caption and a system menu; the wait window leaves these out.
constexpr unsigned kPageStyle = resources::kPopup | resources::kVisible | resources::kCaption |
                                resources::kSystemMenu | resources::kModalFrame;

// Both pages are titled "Installation" and measure 254 by 127 dialog units; the icon
// sits in the top left corner of each.
DialogTemplate Page(InstallTemplateId id, std::vector<ControlTemplate> controls) {
    // Inserting at the front makes the icon the first control of every page, at 7,2 with a size of
    // 20 by 20.
    controls.insert(controls.begin(), {kUnaddressedControl, ControlKind::Static, "", 7, 2, 20, 20, true});
    return {static_cast<int>(id), kPageStyle, 254, 127, "Installation", std::move(controls)};
}

}  // namespace

const DialogTemplate& InstallationTemplate() {
    // Built on the first call and shared afterwards. Folder is declared a static here, and the
    // installation dialog's factory puts a line edit in its place. Cancel is the left-hand
    // button's starting text, which the dialog changes to Back when there is an agreement.
    static const DialogTemplate page = Page(
        InstallTemplateId::Installation,
        {
            {Id(InstallControlId::FolderLabel), ControlKind::Static, "Application folder", 5, 27, 57, 10,
             true},
            {Id(InstallControlId::Folder), ControlKind::Static, "", 64, 25, 138, 14, true},
            {Id(InstallControlId::Browse), ControlKind::OwnerDrawButton, "Browse", 205, 25, 43, 14, true},
            {Id(InstallControlId::Message), ControlKind::Static, "", 5, 46, 243, 57, true},
            {Id(InstallControlId::BackOrCancel), ControlKind::OwnerDrawButton, "Cancel", 5, 107, 50, 14,
             true},
            {Id(InstallControlId::Ok), ControlKind::OwnerDrawButton, "Install", 198, 109, 50, 14, true},
        });
    return page;
}

const DialogTemplate& AgreementTemplate() {
    // The agreement page's heading is unaddressed like the icon, so only the text, Cancel and I
    // Agree controls can be looked up.
    static const DialogTemplate page =
        Page(InstallTemplateId::Agreement,
             {
                 {kUnaddressedControl, ControlKind::Static, "License agreement", 33, 13, 64, 11, true},
                 {Id(InstallControlId::Agreement), ControlKind::Static, "", 6, 28, 242, 75, true},
                 {Id(InstallControlId::Cancel), ControlKind::OwnerDrawButton, "Cancel", 5, 109, 50, 14, true},
                 {Id(InstallControlId::Ok), ControlKind::OwnerDrawButton, "I Agree", 198, 109, 50, 14, true},
             });
    return page;
}

const DialogTemplate& FlashSetupTemplate() {
    // The wait window has no caption flag and an empty title. It measures 133 by 19 dialog units
    // and holds one line of text.
    static const DialogTemplate wait{static_cast<int>(InstallTemplateId::FlashSetup),
                                     resources::kPopup | resources::kVisible | resources::kModalFrame,
                                     133,
                                     19,
                                     "",
                                     {{kUnaddressedControl, ControlKind::Static,
                                       "Installing Flash Player, please wait...", 5, 6, 128, 12, true}}};
    return wait;
}

QWidget* InstallControl(const QWidget* dialog, InstallControlId id) {
    // The lookup goes to the template builder under the id's int value.
    return resources::FindControl(dialog, Id(id));
}

QWidget* ProgramIconControl(QWidget* dialog, const resources::ControlTemplate& control) {
    auto* icon = new QLabel(dialog);
    // The control's place is converted from dialog units to pixels, so the 20 by 20 icon place
    // sets the size at which the window icon is drawn.
    QRect place = resources::DialogUnitsToPixels(control.x, control.y, control.width, control.height);
    icon->setPixmap(QApplication::windowIcon().pixmap(place.size()));
    return icon;
}
