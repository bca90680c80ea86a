#pragma once
#include <functional>
#include <optional>
#include <string>

// Edits of a mimeapps.list text (the desktop's record of which application opens
// which file type) that touch one entry and keep every other line, comment and blank
// line where it was.

inline constexpr const char* kDefaultApplicationsGroup = "[Default Applications]";
inline constexpr const char* kAddedAssociationsGroup = "[Added Associations]";

// `mimeapps` with the entry `key` of `group` edited: `edit` gets the entry's value
// (nothing when there is none) and returns the new value, or nothing to remove the
// entry. An existing entry changes where it stands; a new one goes after the group's
// last entry, and a missing group is added at the end. Unchanged when the edit keeps
// the value.
std::string WithEntryEdited(
    const std::string& mimeapps, const std::string& group, const std::string& key,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& edit);

// `mimeType` set to `desktopId` alone in [Default Applications].
std::string WithDefaultApplication(const std::string& mimeapps, const std::string& mimeType,
                                   const std::string& desktopId);

// `desktopId` first in the ";"-list of `mimeType` in `group`, the applications listed
// before it kept behind it.
std::string WithApplicationFirst(const std::string& mimeapps, const std::string& group,
                                 const std::string& mimeType, const std::string& desktopId);

// `desktopId` taken out of that list; an entry left with no application goes.
std::string WithoutApplication(const std::string& mimeapps, const std::string& group,
                               const std::string& mimeType, const std::string& desktopId);

// `group` taken out when it holds no line but blank ones, with the blank line before
// its header (the one a new group gets); unchanged otherwise.
std::string WithoutEmptyGroup(const std::string& mimeapps, const std::string& group);
