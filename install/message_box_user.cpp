/*
 * Shows the installation's messages and yes/no questions as modal Qt message boxes without an
 * icon, and starts the installed program through ShellOpen.
 */
#include "install/message_box_user.h"

#include <QMessageBox>

#include "util/shell_open.h"

void MessageBoxUser::Message(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.exec();
}

bool MessageBoxUser::Ask(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Only the Yes button gives true; No, or closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxUser::Launch(const std::string& programPath) { ShellOpen(programPath, ""); }
