#pragma once
#include <QFileDialog>

#include <optional>
#include <string>

// The folder picker: a file dialog that shows folders only, titled "Select folder",
// whose "Select" button takes the folder being shown (or the one selected in it).
class CFolderDialog : public QFileDialog {
public:
    // `folder` receives the chosen folder when the dialog ends with Select.
    explicit CFolderDialog(std::string& folder, QWidget* parent = nullptr);

    void SetInitialDirectory(const std::string& folder);
    // Shows the picker modally; true when a folder was chosen.
    bool Run();

private:
    std::string& folder_;
};

// Shows a CFolderDialog that starts at `startFolder`; the chosen folder, or nothing.
std::optional<std::string> PickFolder(const std::string& startFolder);
