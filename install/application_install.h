#pragma once
#include <functional>
#include <string>

// Installing the project as an application: a copy of the running program with the
// run type Player goes into the chosen folder as "<N>.exe" (N: the folder's last
// component), with a Start-menu group holding its shortcut, optionally a help
// shortcut and a desktop shortcut. Shortcuts are desktop entry files.

inline constexpr const char* kLinkExtension = ".desktop";

// Where an installation into `folder` puts its files.
struct ShortcutPlan {
    std::string name;             // N
    std::string programPath;      // folder/N.exe
    std::string groupFolder;      // start menu/Programs/N
    std::string mainLink;         // group folder/N.desktop, description N
    std::string helpLink;         // group folder/N Help File.desktop
    std::string helpDescription;  // "N Help File"
    std::string desktopLink;      // desktop folder/N.desktop
};

ShortcutPlan PlanShortcuts(const std::string& folder, const std::string& startMenuFolder,
                           const std::string& desktopFolder);

// The installation page's folder text: the programs folder followed by the
// application's name; after Browse, the chosen folder followed by it.
std::string ApplicationFolderIn(const std::string& parent, const std::string& applicationName);

// The settings an installation reads.
struct ApplicationInstallOptions {
    bool desktopShortcut = true;
    bool helpShortcut = false;
    bool helpIsFile = true;
    std::string helpFile;      // the help file as unpacked from the project
    std::string helpLocation;  // the help shortcut's target when the help is not a file
    bool launchAfterInstall = true;
};

// The folders and the program an installation works with.
struct InstallPlaces {
    std::string programPath;    // the running program file, with its payload
    std::string scratchFolder;  // where the copy with the new run type is made first
    std::string startMenuFolder;
    std::string desktopFolder;
};

// What the user is told and asked.
class InstallUser {
public:
    virtual ~InstallUser() = default;
    // A message box with one OK button and the caption "Error" or "Success".
    virtual void Message(const std::string& caption, const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool Ask(const std::string& caption, const std::string& text) = 0;
    // Starts the installed program.
    virtual void Launch(const std::string& programPath) = 0;
};

enum class InstallOutcome {
    StayOnPage,  // nothing done: the folder text was empty
    Installed,
    Failed,
};

// Carries out the installation into `folderText` and tells the user how it went. The
// program copy, the main shortcut and the folders hold the outcome: when the folder
// cannot be created or the program cannot be written into it, nothing is left in it
// (folders this call created are removed again). The help file, the help shortcut and
// the desktop shortcut are optional extras whose failures are ignored.
InstallOutcome InstallApplication(const std::string& folderText, const ApplicationInstallOptions& options,
                                  const InstallPlaces& places, InstallUser& user);
