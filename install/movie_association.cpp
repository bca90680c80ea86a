/*
 * Registers this player for the two Flash movie types and takes it out again. Registering writes
 * the desktop entry first and only then puts its id at the front of each type's list in both
 * mimeapps.list groups. Unregistering removes the id, drops the groups it leaves empty and deletes
 * the desktop entry. Both send their list changes through EditMimeapps, which writes only text
 * that differs.
 */
#include "install/movie_association.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "install/desktop_entry.h"
#include "install/mimeapps_list.h"
#include "util/replace_file.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kGroups[] = {kDefaultApplicationsGroup, kAddedAssociationsGroup};

std::string DesktopEntryPath(const MovieAssociationPlaces& places) {
    return places.dataFolder + "/applications/" + kMovieDesktopId;
}

// True when the text holds nothing but group headers and blank lines.
bool OnlyEmptyGroups(const std::string& text) {
    // Comment lines do not start with '[', so they count as content; empty text gives true.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '[') return false;
        start = end + 1;
    }
    return true;
}

// Applies `edit` to every movie type in both groups and writes the list when it
// changed. A list left with nothing but empty groups is the one registering created:
// it goes.
bool EditMimeapps(const MovieAssociationPlaces& places,
                  const std::function<std::string(const std::string&, const char*, const char*)>& edit) {
    const std::string path = places.configFolder + "/mimeapps.list";
    std::string before;
    ReadWholeFile(path, before);
    std::string after = before;
    for (const char* group : kGroups)
        for (const char* type : kMovieMimeTypes) after = edit(after, group, type);
    // When nothing changed the file is not touched, which makes a repeated run change nothing.
    if (after == before) return true;
    std::error_code ec;
    // remove gives false without an error when the file is already gone, and that also counts as
    // success.
    if (OnlyEmptyGroups(after)) return std::filesystem::remove(path, ec) || !ec;
    bool changed = false;
    return EnsureFileContent(path, after, changed);
}

bool AllowedFolders(const MovieAssociationPlaces& places) {
    // An empty place would give paths such as '/applications/...' or '/mimeapps.list' at the root
    // of the file system.
    return !places.dataFolder.empty() && !places.configFolder.empty() && !places.programPath.empty();
}

}  // namespace

std::string MovieDesktopEntry(const std::string& programPath) {
    DesktopEntry entry;
    entry.name = "Projector";
    entry.exec = QuoteExecArgument(programPath) + " %f";
    for (const char* type : kMovieMimeTypes) entry.mimeType += std::string(type) + ";";
    entry.noDisplay = true;
    return DesktopEntryText(entry);
}

bool RegisterMovieFiles(const MovieAssociationPlaces& places) {
    if (!AllowedFolders(places)) return false;
    bool changed = false;
    // When the desktop entry cannot be written, mimeapps.list is left untouched.
    if (!EnsureFileContent(DesktopEntryPath(places), MovieDesktopEntry(places.programPath), changed))
        return false;
    return EditMimeapps(places, [](const std::string& text, const char* group, const char* type) {
        return WithApplicationFirst(text, group, type, kMovieDesktopId);
    });
}

bool UnregisterMovieFiles(const MovieAssociationPlaces& places) {
    if (!AllowedFolders(places)) return false;
    // A group that held nothing but the player's entries is one registering added.
    bool ok = EditMimeapps(places, [](const std::string& text, const char* group, const char* type) {
        std::string without = WithoutApplication(text, group, type, kMovieDesktopId);
        // Only a list the id was taken from leads to the empty-group check, so an empty group that
        // was there before is kept.
        return without == text ? text : WithoutEmptyGroup(without, group);
    });
    std::error_code ec;
    // The entry file is removed even when the list edit failed; a file that is already missing
    // sets no error.
    std::filesystem::remove(DesktopEntryPath(places), ec);
    return ok && !ec;
}

namespace {

MovieAssociationPlaces UserPlaces() { return {ApplicationDataFolder(), ConfigFolder(), ProgramPath()}; }

}  // namespace

bool RegisterMovieFiles() { return RegisterMovieFiles(UserPlaces()); }
bool UnregisterMovieFiles() { return UnregisterMovieFiles(UserPlaces()); }
