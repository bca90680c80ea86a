/*
 * Registers the project file type with the desktop through three user files: a MIME package, a
 * hidden desktop entry whose Exec runs the tool from the program folder, and the
 * default-application line in mimeapps.list. Each file goes through EnsureFileContent, which
 * reports through its flag whether it wrote. Only a changed package triggers the MIME database
 * update. The parameterless AssociateFileType looks up the user's folders and passes them, with
 * RunUpdateMimeDatabase, to the overload that takes them.
 */
#include "install/file_association.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "install/desktop_entry.h"
#include "install/mimeapps_list.h"
#include "util/replace_file.h"
#include "util/shell_open.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kToolName = "Krellix.exe";

void RunUpdateMimeDatabase(const std::string& mimeFolder) {
    std::string tool = FindProgramOnPath("update-mime-database");
    // Without the tool on the search path, the package stays written but the database is not
    // rebuilt, and nothing reports this.
    if (tool.empty()) return;
    std::string argument = "\"";
    // The folder goes in double quotes, with each double quote inside it escaped by a backslash:
    // /home/a"b/mime becomes "/home/a\"b/mime".
    for (char c : mimeFolder) argument += c == '"' ? std::string("\\\"") : std::string(1, c);
    ShellOpenAndWait(tool, argument + "\"", EventPump{});  // no windows: a plain wait
}

}  // namespace

std::string ProjectMimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kProjectMimeType + "\">\n    <comment>" + kProjectFileType + "</comment>\n    <glob pattern=\"*" +
           kProjectFileExtension + "\"/>\n  </mime-type>\n</mime-info>\n";
}

std::string AssociationExecLine(const std::string& programFolder) {
    // Example: with programFolder /opt/app, the line is the quoted path /opt/app/ plus kToolName,
    // a blank and %f. The desktop replaces %f with the path of the opened file.
    return QuoteExecArgument(programFolder + "/" + kToolName) + " %f";
}

std::string AssociationDesktopEntry(const std::string& programFolder) {
    DesktopEntry entry;
    entry.name = kProjectFileType;
    entry.exec = AssociationExecLine(programFolder);
    entry.mimeType = std::string(kProjectMimeType) + ";";
    // NoDisplay keeps the entry out of application menus; it exists to be named in mimeapps.list.
    entry.noDisplay = true;
    return DesktopEntryText(entry);
}

bool AssociateFileType(const AssociationPlaces& places,
                       const std::function<void(const std::string& mimeFolder)>& updateMimeDatabase) {
    const std::string mimeFolder = places.dataFolder + "/mime";
    bool packageChanged = false, changed = false;
    bool ok = EnsureFileContent(mimeFolder + "/packages/" + kProjectFileType + ".xml", ProjectMimePackage(),
                                packageChanged);
    // The update runs only after the package was written, so a second run with unchanged files
    // starts no process.
    if (packageChanged && updateMimeDatabase) updateMimeDatabase(mimeFolder);
    // The call stands before && ok so that a failed package write does not skip writing the
    // desktop entry; the mimeapps step below uses the same order.
    ok = EnsureFileContent(places.dataFolder + "/applications/" + kProjectDesktopId,
                           AssociationDesktopEntry(places.programFolder), changed) &&
         ok;
    const std::string mimeappsPath = places.configFolder + "/mimeapps.list";
    std::string mimeapps;
    // The current list is read so that WithDefaultApplication works on the file's existing text.
    ReadWholeFile(mimeappsPath, mimeapps);
    return EnsureFileContent(mimeappsPath,
                             WithDefaultApplication(mimeapps, kProjectMimeType, kProjectDesktopId),
                             changed) &&
           ok;
}

bool AssociateFileType() {
    std::string data = ApplicationDataFolder(), config = ConfigFolder();
    // An empty data or config folder stops here, before any file is touched.
    if (data.empty() || config.empty()) return false;
    return AssociateFileType({data, config, ProgramFolder()}, RunUpdateMimeDatabase);
}
