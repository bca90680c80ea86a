#pragma once
#include <functional>
#include <string>

// The association of the authoring tool's project files (".qzp", type "qzpFile")
// with the tool, "Krellix.exe" in the running program's folder, the way this desktop
// keeps associations:
//   - a shared-mime-info package  $XDG_DATA_HOME/mime/packages/qzpFile.xml
//     (then update-mime-database, when the system has it);
//   - a desktop entry            $XDG_DATA_HOME/applications/qzpFile.desktop
//     whose Exec is: "<program folder>/Krellix.exe" %f
//   - the default application    $XDG_CONFIG_HOME/mimeapps.list,
//     group [Default Applications], application/x-qzp=qzpFile.desktop.
// A file already holding what it should is not written again, so a second run
// changes nothing.

inline constexpr const char* kProjectFileExtension = ".qzp";
inline constexpr const char* kProjectFileType = "qzpFile";
inline constexpr const char* kProjectMimeType = "application/x-qzp";
inline constexpr const char* kProjectDesktopId = "qzpFile.desktop";

// The package's XML text.
std::string ProjectMimePackage();
// The command shape: the tool in double quotes, a blank, the file as %f.
std::string AssociationExecLine(const std::string& programFolder);
// The desktop entry's text.
std::string AssociationDesktopEntry(const std::string& programFolder);

struct AssociationPlaces {
    std::string dataFolder;    // $XDG_DATA_HOME
    std::string configFolder;  // $XDG_CONFIG_HOME
    std::string programFolder;
};

// Writes the three files; calls `updateMimeDatabase` with the MIME folder when the
// package changed. True when every file holds its content afterwards.
bool AssociateFileType(const AssociationPlaces& places,
                       const std::function<void(const std::string& mimeFolder)>& updateMimeDatabase);

// The same with the user's folders and the running program, running
// update-mime-database from the search path when it is there.
bool AssociateFileType();
