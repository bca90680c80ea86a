/*
 * Turns a loaded project into the JSON report of projector-tool inspect. ProjectReport reads a
 * CProjectSettings and gathers every option row by its kind, the skin layout groups, the sorted
 * plug-in file names, the playlist and the support files. PackedProjectReport first points
 * XDG_DATA_HOME at a private temporary folder through PrivateDataHome. It then extracts the
 * projector's payload into the work folder there, loads the project archive from it and reports
 * it. The guard's destructor removes the work folder and restores the environment.
 */
#include "tools/project_report.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "payload/payload_extractor.h"
#include "project/project_rows.h"
#include "project/project_settings.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A float as the shortest decimal that reads back as the same float (0.1, not
// 0.100000001490116).
double ShortestDouble(float value) {
    // to_chars without a precision gives the shortest text that reads back as the same float;
    // strtod reads it as a double. Example: 0.1f becomes "0.1", then the double 0.1.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// A path inside the Workspace folder relative to it; any other text unchanged.
std::string WorkspaceRelative(const std::string& path) {
    // Example: with Workspace folder /tmp/ws, "/tmp/ws/img/a.png" gives "img/a.png".
    // "/tmp/wsx/a.png" stays unchanged because the prefix includes the slash.
    const std::string prefix = WorkspaceFolder() + "/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

json Settings(const ProjectOptions& options) {
    json settings = json::object();
    // Each row names an option and, through the member pointer matching its kind, the field it
    // reads.
    for (const ProjectRow& row : OptionRows()) {
        switch (row.option) {
        case OptionKind::Integer:
        case OptionKind::Flag:
        case OptionKind::Colour: settings[row.name] = options.*row.integer; break;
        case OptionKind::Real: settings[row.name] = ShortestDouble(options.*row.real); break;
        case OptionKind::Text:
        // Paths are made relative so the report does not depend on where the temporary work folder
        // was.
        case OptionKind::File: settings[row.name] = WorkspaceRelative(options.*row.text); break;
        }
    }
    return settings;
}

json SkinLayout(SkinDescription skin) {
    json layout = json::object();
    for (const SkinGroup& group : SkinGroups(skin)) {
        json values = json::array();
        // Each group lists pointers to the layout's ints; the values are copied in order.
        for (const int* value : group.values) values.push_back(*value);
        layout[group.name] = values;
    }
    return layout;
}

json Plugins() {
    json plugins = json::array();
    std::error_code ignored;
    std::vector<std::string> names;
    // A missing or unreadable plug-in folder leaves the iterator at its end, which gives an empty
    // list.
    for (const auto& entry : fs::directory_iterator(PluginFolder(), ignored))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // Sorted because directory order varies, so reports of the same project compare equal.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) plugins.push_back(name);
    return plugins;
}

// Points the per-user data folder at a private temporary folder for as long as it
// lives, so that the work folder of the inspection is private and removed after.
class PrivateDataHome {
public:
    // If mkdtemp fails, folder_ stays empty, XDG_DATA_HOME is left as it was, and Ready() is
    // false.
    PrivateDataHome() {
        std::string pattern = (fs::temp_directory_path() / "pj-inspect-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        if (!folder_.empty()) setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        ForgetWorkFolder();
    }
    // The work folder is removed while XDG_DATA_HOME still points at the private folder. Only then
    // is the variable restored, or unset again if it was unset before.
    ~PrivateDataHome() {
        RemoveWorkFolder();
        ForgetWorkFolder();
        if (previous_)
            setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    PrivateDataHome(const PrivateDataHome&) = delete;
    PrivateDataHome& operator=(const PrivateDataHome&) = delete;
    bool Ready() const { return !folder_.empty(); }

private:
    std::string folder_;
    // Empty when XDG_DATA_HOME was unset, so the destructor can tell unsetting apart from
    // restoring an empty value.
    std::optional<std::string> previous_;
};

}  // namespace

json ProjectReport(const CProjectSettings& settings, bool loaded) {
    json report;
    report["loaded"] = loaded;
    report["settings"] = Settings(settings.Options());
    report["skinLayout"] = SkinLayout(settings.SkinLayout());
    report["plugins"] = Plugins();
    json playlist = json::array();
    // Each playlist item reports only its file name, not the full path, along with its size,
    // advance mode, duration and state.
    for (int i = 0; i < settings.MovieItemCount(); ++i) {
        const CMovieItem* item = settings.MovieItemAt(i);
        playlist.push_back({{"name", item->Name()},
                            {"file", FileNameOf(item->FilePath())},
                            {"width", item->Width()},
                            {"height", item->Height()},
                            {"advanceMode", item->AdvanceMode()},
                            {"duration", ShortestDouble(item->Duration())},
                            {"isPicture", item->IsPicture()},
                            {"state", item->State()}});
    }
    report["playlist"] = playlist;
    // Walked by index so that the settings' shared cursor is left alone.
    json supportFiles = json::array();
    for (int i = 0; i < settings.SupportFileCount(); ++i) {
        const CSupportFile* support = settings.SupportFileAt(i);
        supportFiles.push_back({{"name", support->Name()},
                                {"file", FileNameOf(support->FilePath())},
                                {"state", support->State()}});
    }
    report["supportFiles"] = supportFiles;
    return report;
}

json PackedProjectReport(const std::string& programPath) {
    PrivateDataHome home;
    // Without a private folder nothing is extracted, so the user's own data folder is not written.
    if (!home.Ready()) return {{"loaded", false}};
    CProjectSettings settings;
    RunType runType = RunType::Player;
    // && skips loading when extraction fails. The report is still built from the empty settings,
    // with loaded false.
    bool loaded = CPayloadExtractor().Extract(programPath, WorkFolder(), runType) &&
                  settings.Load(WorkFolder() + "/tempArc.arc");
    return ProjectReport(settings, loaded);
}
