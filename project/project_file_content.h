#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "project/project_options.h"
#include "project/skin_description.h"

// Format version written by the current authoring tool; from version 2 on the skin
// layout carries its Text and TextColor values.
inline constexpr int kCurrentProjectFormatVersion = 3;

// One playlist entry as the authoring tool stores it.
struct ProjectFileItem {
    std::string name;
    std::string path;   // the file's path on the authoring machine; only its name is used
    std::string bytes;  // the file's content
    int isPicture = 0;
    int width = 0;
    int height = 0;
    int advanceMode = 0;
    float duration = 0.0f;
};

// One support file as the authoring tool stores it.
struct ProjectFileSupport {
    std::string name;
    std::string path;
    std::string bytes;
};

// One FSCommand plug-in library.
struct ProjectFilePlugin {
    std::string name;
    std::string bytes;
};

// Everything a project file holds, in the form the writer takes. The embedded file
// fields of `options` hold the authoring path of each file; `embeddedBytes` holds
// its content under the option's name ("musicFile", "splashFile", ...). Values the
// player reads and does not keep are here too, so that a file can be written with
// any of them.
struct ProjectFileContent {
    int formatVersion = kCurrentProjectFormatVersion;
    ProjectOptions options;
    SkinDescription skin;
    std::map<std::string, std::string> embeddedBytes;
    std::array<std::string, 5> skinBitmaps;  // main, _Alpha, _Min, _Max, _Exit
    int customIcon = 0;
    std::string iconPath;
    std::string iconBytes;
    std::vector<ProjectFilePlugin> plugins;
    std::vector<ProjectFileItem> items;
    std::vector<ProjectFileSupport> supportFiles;

    // Read and not kept by the player.
    std::string authoringFolder;
    std::int64_t saveTime = 0;
    // The version information of the program the authoring tool builds.
    std::string productName;
    std::string fileDescription;
    std::string companyName;
    std::string legalCopyright;
    std::string legalTrademarks;
    std::string comments;
    std::string productVersion;
    int outputOption = 0;  // stored twice; the later copy is the one that counts
    int earlierOutputOption = 0;
    std::string outputName1;
    std::string outputName2;
    std::string outputName3;
};
