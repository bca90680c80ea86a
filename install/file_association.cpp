#include "install/file_association.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "install/desktop_entry.h"
#include "util/replace_file.h"
#include "util/shell_open.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kToolName = "Krellix.exe";
constexpr const char* kDefaultGroup = "[Default Applications]";

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsGroupHeader(const std::string& line) { return Trimmed(line).starts_with('['); }

bool IsEntryFor(const std::string& line, const std::string& key) {
    std::string text = Trimmed(line);
    if (text.empty() || text.front() == '#') return false;
    std::size_t equals = text.find('=');
    return equals != std::string::npos && Trimmed(text.substr(0, equals)) == key;
}

bool IsEntry(const std::string& line) {
    std::string text = Trimmed(line);
    return !text.empty() && text.front() != '#' && text.find('=') != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Writes `content` unless the file already holds exactly it; true when it holds it.
bool EnsureFile(const std::string& path, const std::string& content, bool& changed) {
    std::string existing;
    changed = false;
    if (ReadWholeFile(path, existing) && existing == content) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    changed = ReplaceFile(path, content);
    return changed;
}

std::string FindOnSearchPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void RunUpdateMimeDatabase(const std::string& mimeFolder) {
    std::string tool = FindOnSearchPath("update-mime-database");
    if (tool.empty()) return;
    std::string argument = "\"";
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
    return QuoteExecArgument(programFolder + "/" + kToolName) + " %f";
}

std::string AssociationDesktopEntry(const std::string& programFolder) {
    DesktopEntry entry;
    entry.name = kProjectFileType;
    entry.exec = AssociationExecLine(programFolder);
    entry.mimeType = std::string(kProjectMimeType) + ";";
    entry.noDisplay = true;
    return DesktopEntryText(entry);
}

std::string WithDefaultApplication(const std::string& mimeapps, const std::string& mimeType,
                                   const std::string& desktopId) {
    const std::string entry = mimeType + "=" + desktopId;
    std::vector<std::string> lines = Lines(mimeapps);
    std::size_t group = 0;
    while (group < lines.size() && Trimmed(lines[group]) != kDefaultGroup) ++group;
    if (group == lines.size()) {
        std::string text = mimeapps;
        if (!text.empty() && text.back() != '\n') text += '\n';
        if (!text.empty() && !Trimmed(lines.back()).empty()) text += '\n';
        return text + kDefaultGroup + "\n" + entry + "\n";
    }
    const std::size_t count = lines.size();
    std::size_t insertAt = group + 1;
    bool replaced = false;
    for (std::size_t i = group + 1; i < count && !IsGroupHeader(lines[i]); ++i) {
        if (IsEntryFor(lines[i], mimeType)) {
            lines[i] = entry + (lines[i].ends_with('\r') ? "\r" : "");
            replaced = true;
            break;
        }
        if (IsEntry(lines[i])) insertAt = i + 1;
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // A last line without a line break stays so, unless the new entry now follows it.
    const bool appendedAtEnd = !replaced && insertAt == count;
    if (mimeapps.back() != '\n' && !appendedAtEnd) text.pop_back();
    return text;
}

bool AssociateFileType(const AssociationPlaces& places,
                       const std::function<void(const std::string& mimeFolder)>& updateMimeDatabase) {
    const std::string mimeFolder = places.dataFolder + "/mime";
    bool packageChanged = false, changed = false;
    bool ok = EnsureFile(mimeFolder + "/packages/" + kProjectFileType + ".xml", ProjectMimePackage(),
                         packageChanged);
    if (packageChanged && updateMimeDatabase) updateMimeDatabase(mimeFolder);
    ok = EnsureFile(places.dataFolder + "/applications/" + kProjectDesktopId,
                    AssociationDesktopEntry(places.programFolder), changed) &&
         ok;
    const std::string mimeappsPath = places.configFolder + "/mimeapps.list";
    std::string mimeapps;
    ReadWholeFile(mimeappsPath, mimeapps);
    return EnsureFile(mimeappsPath, WithDefaultApplication(mimeapps, kProjectMimeType, kProjectDesktopId),
                      changed) &&
           ok;
}

bool AssociateFileType() {
    std::string data = ApplicationDataFolder(), config = ConfigFolder();
    if (data.empty() || config.empty()) return false;
    return AssociateFileType({data, config, ProgramFolder()}, RunUpdateMimeDatabase);
}
