/*
 * Builds the agreement page from its template with the agreement text in a read-only box, and
 * records how the page ended: the agree button sets Agreed before accepting, while every path
 * through reject sets Cancelled. Run shows the page modally and returns that recorded result.
 */
#include "install/agreement_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "install/install_templates.h"
#include "resources/template_builder.h"

CAgreementDialog::CAgreementDialog(const std::string& agreementText, QWidget* parent) : QDialog(parent) {
    resources::BuildFromTemplate(this, AgreementTemplate(),
                                 [this](const resources::ControlTemplate& control, QWidget*) -> QWidget* {
                                     // An unaddressed control without text becomes the program
                                     // icon and the agreement control a read-only text box;
                                     // nullptr leaves every other control to BuildFromTemplate.
                                     if (control.id == kUnaddressedControl && control.text.empty())
                                         return ProgramIconControl(this, control);
                                     if (control.id == static_cast<int>(InstallControlId::Agreement)) {
                                         auto* text = new QPlainTextEdit(this);
                                         text->setReadOnly(true);
                                         text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                                         return text;
                                     }
                                     return nullptr;
                                 });
    // The cast relies on the callback above having made this control a QPlainTextEdit.
    static_cast<QPlainTextEdit*>(InstallControl(this, InstallControlId::Agreement))
        ->setPlainText(QString::fromStdString(agreementText));
    auto* agree = static_cast<QPushButton*>(InstallControl(this, InstallControlId::Ok));
    auto* cancel = static_cast<QPushButton*>(InstallControl(this, InstallControlId::Cancel));
    agree->setDefault(true);
    agree->setFocus();
    connect(agree, &QPushButton::clicked, this, [this] {
        result_ = Agreed;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &CAgreementDialog::reject);
}

int CAgreementDialog::Run() {
    exec();
    return result_;
}

// QDialog routes Esc and the close box through reject, so this override covers them along with
// Cancel.
void CAgreementDialog::reject() {
    result_ = Cancelled;
    QDialog::reject();
}
