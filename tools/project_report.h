#pragma once
// The loaded project of a projector as JSON, for `projector-tool inspect`:
//
//   "loaded": true, "settings": {every option by its name},
//   "skinLayout": {"Border": [...], ...}, "plugins": [...],
//   "playlist": [{"name", "file", "width", "height", "advanceMode", "duration",
//                 "isPicture", "state"}], "supportFiles": [{"name", "file", "state"}]
//
// Paths of extracted files are given relative to the Workspace folder, which is
// temporary.
#include <string>

#include <nlohmann/json.hpp>

class CProjectSettings;

// Describes `settings`; `loaded` tells whether its load succeeded.
nlohmann::json ProjectReport(const CProjectSettings& settings, bool loaded);

// Unpacks the payload of `programPath` into a private temporary work folder, loads its
// project file into a fresh settings object and describes it; the folder is removed
// again. {"loaded": false} when there is no project to load.
nlohmann::json PackedProjectReport(const std::string& programPath);
