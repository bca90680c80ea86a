/*
 * A directory-only file dialog whose Run writes the chosen path into a string the caller owns.
 * PickFolder wraps it with a local string and returns the choice as an optional.
 */
#include "install/folder_dialog.h"

CFolderDialog::CFolderDialog(std::string& folder, QWidget* parent) : QFileDialog(parent), folder_(folder) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Select folder"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
}

void CFolderDialog::SetInitialDirectory(const std::string& folder) {
    setDirectory(QString::fromStdString(folder));
}

bool CFolderDialog::Run() {
    if (exec() != QDialog::Accepted) return false;
    QStringList chosen = selectedFiles();
    // When nothing is selected, the folder being shown is taken as the choice.
    folder_ = (chosen.isEmpty() ? directory().absolutePath() : chosen.first()).toStdString();
    return true;
}

std::optional<std::string> PickFolder(const std::string& startFolder) {
    std::string folder;
    // `folder` is declared before the dialog, so the dialog's reference to it stays valid for the
    // dialog's whole life.
    CFolderDialog dialog(folder);
    dialog.SetInitialDirectory(startFolder);
    if (!dialog.Run()) return std::nullopt;
    return folder;
}
