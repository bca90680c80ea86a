/*
 * Installs the application into the folder the user typed: the running program is written as a
 * player copy to a scratch folder, copied into the target, and start menu, help and desktop
 * shortcuts follow, with messages through InstallUser. CreatedFolders remembers which folders a
 * step made so that a failure removes those that stayed empty. PlanShortcuts derives every path
 * from the folder name, and the program must be in place before any shortcut points to it.
 */
#include "install/application_install.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "install/desktop_entry.h"
#include "payload/payload_extractor.h"
#include "util/path_text.h"
#include "util/replace_file.h"

namespace {

constexpr const char* kScratchCopyName = "/Projector.exe";
constexpr const char* kEmptyFolderMessage = "Please type in a valid application folder";
constexpr const char* kFailedMessage = "Failed to install the application";
constexpr const char* kFinishedMessage = "Installation is finished successfully";
constexpr const char* kLaunchQuestion =
    "Installation is finished successfully. Do you want to launch the application now?";

// Folders made for an installation; the ones this run created go again when it fails.
class CreatedFolders {
public:
    // Creates `path` and what is missing above it; true when it is a folder afterwards.
    bool Create(const std::string& path) {
        std::filesystem::path missing = path;
        std::vector<std::filesystem::path> absent;
        std::error_code ec;
        // Walks up from path collecting each level that does not exist yet, deepest first; with /a
        // present, /a/b/c gives /a/b/c then /a/b. The parent check stops at the root, whose parent
        // is itself.
        while (!missing.empty() && !std::filesystem::exists(missing, ec)) {
            absent.push_back(missing);
            if (missing.parent_path() == missing) break;
            missing = missing.parent_path();
        }
        std::filesystem::create_directories(path, ec);
        // Only levels that are folders after create_directories are recorded, so a partly failed
        // creation still lists what it made.
        for (const auto& folder : absent)
            if (std::filesystem::is_directory(folder, ec)) created_.push_back(folder);
        return std::filesystem::is_directory(path, ec);
    }
    // Removes the created folders that are still empty, deepest first.
    void RemoveEmpty() {
        std::error_code ec;
        // Deepest first lets a removed child empty its parent: /a/b/c goes, then /a/b is empty and
        // goes too; a folder holding anything stays.
        for (const auto& folder : created_)
            if (std::filesystem::is_empty(folder, ec)) std::filesystem::remove(folder, ec);
        created_.clear();
    }

private:
    std::vector<std::filesystem::path> created_;  // deepest first
};

InstallOutcome Fail(InstallUser& user) {
    user.Message("Error", kFailedMessage);
    return InstallOutcome::Failed;
}

// The help shortcut's target: a copy of the help file in the folder, or the location
// as it is.
std::string HelpTarget(const std::string& folder, const ApplicationInstallOptions& options) {
    if (!options.helpIsFile) return options.helpLocation;
    std::string copy = folder + "/" + FileNameOf(options.helpFile);
    ReplaceFileWithCopy(options.helpFile, copy, 0644);
    return copy;
}

}  // namespace

ShortcutPlan PlanShortcuts(const std::string& folder, const std::string& startMenuFolder,
                           const std::string& desktopFolder) {
    ShortcutPlan plan;
    // Example: with folder /opt/Tool and FileNameOf giving Tool, the program is /opt/Tool/Tool.exe
    // and the group folder is the start menu folder plus /Programs/Tool.
    plan.name = FileNameOf(folder);
    plan.programPath = folder + "/" + plan.name + ".exe";
    plan.groupFolder = startMenuFolder + "/Programs/" + plan.name;
    plan.mainLink = plan.groupFolder + "/" + plan.name + kLinkExtension;
    plan.helpDescription = plan.name + " Help File";
    plan.helpLink = plan.groupFolder + "/" + plan.helpDescription + kLinkExtension;
    plan.desktopLink = desktopFolder + "/" + plan.name + kLinkExtension;
    return plan;
}

std::string ApplicationFolderIn(const std::string& parent, const std::string& applicationName) {
    return parent + "/" + applicationName;
}

InstallOutcome InstallApplication(const std::string& folderText, const ApplicationInstallOptions& options,
                                  const InstallPlaces& places, InstallUser& user) {
    if (folderText.empty()) {
        user.Message("Error", kEmptyFolderMessage);
        return InstallOutcome::StayOnPage;
    }
    const std::string scratchCopy = places.scratchFolder + kScratchCopyName;
    // The program is written to scratch with run type Player first, so a failure here leaves the
    // target folder untouched.
    if (!CPayloadExtractor().WriteWithRunType(places.programPath, scratchCopy, RunType::Player))
        return Fail(user);

    const ShortcutPlan plan = PlanShortcuts(folderText, places.startMenuFolder, places.desktopFolder);
    CreatedFolders folders;
    if (!folders.Create(folderText) || !ReplaceFileWithCopy(scratchCopy, plan.programPath, 0755)) {
        // A target folder that existed before is never removed here; only folders this run made
        // can go.
        folders.RemoveEmpty();
        return Fail(user);
    }

    CreatedFolders menuFolders;
    menuFolders.Create(plan.groupFolder);
    // The help shortcut and the desktop shortcut below may fail without ending the installation;
    // only the main shortcut is required.
    if (options.helpShortcut)
        CreateShortcut(HelpTarget(folderText, options), plan.helpLink, plan.helpDescription);
    if (!CreateShortcut(plan.programPath, plan.mainLink, plan.name)) {
        // If a help link was made, the group folder is not empty and stays.
        menuFolders.RemoveEmpty();
        return Fail(user);
    }

    if (options.desktopShortcut) CreateShortcut(plan.programPath, plan.desktopLink, plan.name);
    if (!options.launchAfterInstall)
        user.Message("Success", kFinishedMessage);
    else if (user.Ask("Success", kLaunchQuestion))
        user.Launch(plan.programPath);
    return InstallOutcome::Installed;
}
