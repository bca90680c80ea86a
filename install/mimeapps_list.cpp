/*
 * Edits mimeapps.list text as lines rather than as a parsed model. The text is split at line
 * breaks and a group is found by its exact header line. One entry line is then replaced, inserted
 * or erased before the lines are joined again. The list edits are callbacks for WithEntryEdited
 * that treat the value as a ';'-separated list, and a final line that had no line break keeps
 * none.
 */
#include "install/mimeapps_list.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// Strips spaces, tabs and '\r' at both ends, so CRLF lines compare like LF ones: ' a=b\r' becomes
// 'a=b', and an all-blank line becomes empty.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Any line whose trimmed text opens with '[' ends the group before it, whatever follows the
// bracket.
bool IsGroupHeader(const std::string& line) { return Trimmed(line).starts_with('['); }

bool IsEntry(const std::string& line) {
    std::string text = Trimmed(line);
    return !text.empty() && text.front() != '#' && text.find('=') != std::string::npos;
}

// The value of the line when it is the entry `key`.
std::optional<std::string> ValueFor(const std::string& line, const std::string& key) {
    if (!IsEntry(line)) return std::nullopt;
    std::string text = Trimmed(line);
    std::size_t equals = text.find('=');
    // Both key and value are trimmed, so 'image/png = x.desktop' matches key 'image/png' with
    // value 'x.desktop'.
    if (Trimmed(text.substr(0, equals)) != key) return std::nullopt;
    return Trimmed(text.substr(equals + 1));
}

// A final line break adds no empty line: 'a\nb\n' gives [a, b], while 'a\n\nb' keeps the blank
// middle line; empty text gives no lines.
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

// Blank items and the blanks around items are dropped: 'a; ;b;' gives [a, b].
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ';'))
        if (!Trimmed(item).empty()) items.push_back(Trimmed(item));
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) list += item + ";";
    return list;
}

}  // namespace

std::string WithEntryEdited(
    const std::string& mimeapps, const std::string& group, const std::string& key,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& edit) {
    std::vector<std::string> lines = Lines(mimeapps);
    std::size_t header = 0;
    while (header < lines.size() && Trimmed(lines[header]) != group) ++header;
    if (header == lines.size()) {
        std::optional<std::string> value = edit(std::nullopt);
        if (!value) return mimeapps;
        std::string text = mimeapps;
        if (!text.empty() && text.back() != '\n') text += '\n';
        // Adds a blank line before the new group unless the text already ends with one, so 'x=1'
        // becomes 'x=1\n\n[G]\nk=v\n'. Non-empty text always gives at least one line, so
        // lines.back() exists.
        if (!text.empty() && !Trimmed(lines.back()).empty()) text += '\n';
        return text + group + "\n" + key + "=" + *value + "\n";
    }
    const std::size_t count = lines.size();
    // In a group with no entries a new entry goes right under the header; otherwise it goes right
    // after the group's last entry, so comments and blank lines after that entry stay below it.
    std::size_t insertAt = header + 1;
    std::size_t found = count;
    std::optional<std::string> current;
    for (std::size_t i = header + 1; i < count && !IsGroupHeader(lines[i]); ++i) {
        // Only the first entry with this key in the group is seen; current is left as nothing when
        // there is none.
        if ((current = ValueFor(lines[i], key))) {
            found = i;
            break;
        }
        if (IsEntry(lines[i])) insertAt = i + 1;
    }
    std::optional<std::string> value = edit(current);
    // When the entry is absent and the edit returns nothing, this returns as well, so value is
    // always set where the insertion below dereferences it.
    if (value == current) return mimeapps;
    bool appendedAtEnd = false;
    if (found == count) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + *value);
        appendedAtEnd = insertAt == count;
    } else if (value) {
        // A CRLF line keeps its '\r', which ValueFor had trimmed away.
        lines[found] = key + "=" + *value + (lines[found].ends_with('\r') ? "\r" : "");
    } else {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found));
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // A last line without a line break stays so, unless a new entry now follows it.
    if (!mimeapps.empty() && mimeapps.back() != '\n' && !appendedAtEnd && !text.empty()) text.pop_back();
    return text;
}

std::string WithDefaultApplication(const std::string& mimeapps, const std::string& mimeType,
                                   const std::string& desktopId) {
    // Whatever was there is replaced by the id alone, without a trailing ';'.
    return WithEntryEdited(mimeapps, kDefaultApplicationsGroup, mimeType,
                           [&](const std::optional<std::string>&) { return desktopId; });
}

std::string WithApplicationFirst(const std::string& mimeapps, const std::string& group,
                                 const std::string& mimeType, const std::string& desktopId) {
    return WithEntryEdited(mimeapps, group, mimeType, [&](const std::optional<std::string>& current) {
        std::vector<std::string> items = SplitList(current.value_or(""));
        if (!items.empty() && items.front() == desktopId) return current;
        // Put in front of the list as it is written, so that taking it out again
        // gives back the same text.
        if (std::find(items.begin(), items.end(), desktopId) == items.end())
            return std::optional<std::string>(desktopId + ";" + current.value_or(""));
        std::erase(items, desktopId);
        // An id that was listed further back is moved to the front and the list is rewritten by
        // JoinList, so 'a;b;c' with b becomes 'b;a;c;'.
        items.insert(items.begin(), desktopId);
        return std::optional<std::string>(JoinList(items));
    });
}

std::string WithoutApplication(const std::string& mimeapps, const std::string& group,
                               const std::string& mimeType, const std::string& desktopId) {
    return WithEntryEdited(mimeapps, group, mimeType,
                           [&](const std::optional<std::string>& current) -> std::optional<std::string> {
                               if (!current) return std::nullopt;
                               std::vector<std::string> items = SplitList(*current);
                               // std::erase returns how many items it took out; none means the
                               // entry is left alone.
                               if (std::erase(items, desktopId) == 0) return current;
                               if (items.empty()) return std::nullopt;
                               // Stripping the exact prefix undoes the prepending in
                               // WithApplicationFirst: 'p.desktop;a;b' gives back 'a;b'. Any other
                               // position rebuilds the list.
                               if (current->starts_with(desktopId + ";"))
                                   return current->substr(desktopId.size() + 1);
                               return JoinList(items);
                           });
}

std::string WithoutEmptyGroup(const std::string& mimeapps, const std::string& group) {
    std::vector<std::string> lines = Lines(mimeapps);
    std::size_t header = 0;
    while (header < lines.size() && Trimmed(lines[header]) != group) ++header;
    if (header == lines.size()) return mimeapps;
    std::size_t end = header + 1;
    while (end < lines.size() && !IsGroupHeader(lines[end])) {
        if (!Trimmed(lines[end]).empty()) return mimeapps;
        ++end;
    }
    // The group's trailing blank lines go with it only when nothing follows.
    std::size_t eraseEnd = end == lines.size() ? end : header + 1;
    // The blank line just before the header goes with it. For '[A]\nx=1\n\n[G]\n' the lines are
    // [A], x=1, blank, [G]; header is 3 and end reaches the end, so erasing 2 up to 4 leaves
    // '[A]\nx=1\n'.
    std::size_t eraseBegin = header > 0 && Trimmed(lines[header - 1]).empty() ? header - 1 : header;
    const bool lastLineGoes = eraseEnd == lines.size();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(eraseBegin),
                lines.begin() + static_cast<std::ptrdiff_t>(eraseEnd));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // mimeapps is non-empty here because the header was found in it.
    if (mimeapps.back() != '\n' && !lastLineGoes && !text.empty()) text.pop_back();
    return text;
}
