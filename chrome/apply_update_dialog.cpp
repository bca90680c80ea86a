#include "chrome/apply_update_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

CApplyUpdateDialog::CApplyUpdateDialog(int templateId, QWidget* parent, std::uint32_t staticBackgroundColour)
    : CSkinDialog(templateId, parent, staticBackgroundColour) {}

void CApplyUpdateDialog::ApplyAndUpdate() {
    Apply();
    Refresh();
}

bool CApplyUpdateDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    return false;  // the focus was not set here: the platform sets it
}

void CApplyUpdateDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CSkinDialog::keyPressEvent(event);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) {
        CSkinDialog::keyPressEvent(event);
        return;
    }
    ApplyAndUpdate();
    event->accept();
}
