#include "platform/xscreensaver_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kProgramsKey = "programs";
constexpr const char* kSelectedKey = "selected";
constexpr const char* kModeKey = "mode";
constexpr const char* kOneMode = "one";

// The file as physical lines, and whether its last line ended with a line break.
struct Lines {
    std::vector<std::string> text;
    bool finalBreak = false;
};

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.text.push_back(text.substr(start));
            return lines;
        }
        lines.text.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.finalBreak = !text.empty();
    return lines;
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.text.size(); ++i) {
        text += lines.text[i];
        if (i + 1 < lines.text.size() || lines.finalBreak) text += '\n';
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& s) {
    std::string::size_type first = 0, last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return s.substr(first, last - first);
}

// A resource value goes on in the next line when its line ends with an odd number of
// backslashes (an even number is escaped backslashes).
bool ContinuesOnNextLine(const std::string& line) {
    std::size_t count = 0;
    for (auto it = line.rbegin(); it != line.rend() && *it == '\\'; ++it) ++count;
    return count % 2 == 1;
}

// Adds a line at the end of the file; a last line that would carry on into it is
// ended first by an empty line.
void AppendLine(Lines& lines, const std::string& line) {
    if (!lines.text.empty() && ContinuesOnNextLine(lines.text.back())) lines.text.push_back("");
    lines.text.push_back(line);
    lines.finalBreak = true;
}

// One resource: its physical lines [first, last] and its key (empty for comments
// and blank lines).
struct Resource {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string key;
    std::string::size_type colon = std::string::npos;  // in the first line
};

std::vector<Resource> Resources(const Lines& lines) {
    std::vector<Resource> resources;
    for (std::size_t i = 0; i < lines.text.size(); ++i) {
        Resource r;
        r.first = i;
        const std::string& line = lines.text[i];
        const std::string trimmed = Trimmed(line);
        const bool comment = trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '!';
        if (!comment) {
            r.colon = line.find(':');
            if (r.colon != std::string::npos) {
                std::string name = Trimmed(line.substr(0, r.colon));
                std::string::size_type dot = name.find_last_of(".*");
                r.key = dot == std::string::npos ? name : name.substr(dot + 1);
            }
            while (i + 1 < lines.text.size() && ContinuesOnNextLine(lines.text[i])) ++i;
        }
        r.last = i;
        resources.push_back(r);
    }
    return resources;
}

const Resource* FindResource(const std::vector<Resource>& resources, const std::string& key) {
    for (const Resource& r : resources)
        if (r.key == key) return &r;
    return nullptr;
}

// The list's value as one text: the lines after the colon with their continuation
// backslashes taken off.
std::string ListValue(const Lines& lines, const Resource& list) {
    std::string value;
    for (std::size_t i = list.first; i <= list.last; ++i) {
        std::string line = i == list.first ? lines.text[i].substr(list.colon + 1) : lines.text[i];
        if (ContinuesOnNextLine(line)) line.pop_back();
        value += line;
    }
    return value;
}

// The entries of a list value, split at its "\n" escapes; blank entries do not count.
struct ListEntries {
    std::vector<std::string> entries;
    bool endsWithSeparator = true;  // nothing but blanks after the last "\n"
};

ListEntries SplitEntries(const std::string& value) {
    ListEntries list;
    std::string current;
    auto finish = [&] {
        std::string entry = Trimmed(current);
        if (!entry.empty()) list.entries.push_back(entry);
        current.clear();
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            if (value[i + 1] == 'n') {
                finish();
                ++i;
                continue;
            }
            current += value[i];
            current += value[++i];
            continue;
        }
        current += value[i];
    }
    list.endsWithSeparator = Trimmed(current).empty();
    finish();
    return list;
}

std::string CollapsedBlanks(const std::string& s) {
    std::string out;
    bool blank = false;
    for (char c : Trimmed(s)) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The command of an enabled entry (without its visual and its quoted name); nothing
// for a disabled one, whose line begins with "-".
std::optional<std::string> EnabledCommand(std::string entry) {
    entry = Trimmed(entry);
    if (!entry.empty() && entry[0] == '-') return std::nullopt;
    std::string::size_type firstBlank = entry.find_first_of(" \t");
    std::string firstWord = entry.substr(0, firstBlank);
    if (!firstWord.empty() && firstWord.back() == ':' && firstWord.find('"') == std::string::npos)
        entry = Trimmed(firstBlank == std::string::npos ? std::string() : entry.substr(firstBlank));
    if (!entry.empty() && entry[0] == '"') {
        std::string::size_type close = entry.find('"', 1);
        entry = close == std::string::npos ? std::string() : entry.substr(close + 1);
    }
    return CollapsedBlanks(entry);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The file's escaping: a backslash stands for itself only when doubled, and a line
// break cannot be part of an entry.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string CommandOf(const std::string& programPath) { return Escaped(ShellQuoted(programPath) + " -root"); }

// Replaces the value of a one-value resource, keeping its key and the blanks after
// the colon; a resource that is missing is added after the last line.
void SetValue(Lines& lines, const std::vector<Resource>& resources, const std::string& key,
              const std::string& value) {
    const Resource* r = FindResource(resources, key);
    if (!r) {
        AppendLine(lines, key + ":\t\t" + value);
        return;
    }
    std::string& line = lines.text[r->first];
    std::string::size_type start = r->colon + 1;
    while (start < line.size() && IsBlank(line[start])) ++start;
    std::string head = line.substr(0, start);
    if (start == r->colon + 1) head += '\t';
    line = head + value;
    // A value that went on over more lines is now the one line.
    lines.text.erase(lines.text.begin() + static_cast<std::ptrdiff_t>(r->first + 1),
                     lines.text.begin() + static_cast<std::ptrdiff_t>(r->last + 1));
}

// Adds the entry to the list (or the list to the file) and returns the entry's index.
std::size_t AddOrFindEntry(Lines& lines, const std::vector<Resource>& resources, const std::string& entry,
                           const std::string& command) {
    const Resource* list = FindResource(resources, kProgramsKey);
    const std::string newLine = "\t\t\t\t" + entry + " \\n";
    if (!list) {
        AppendLine(lines, "programs:\t\t\\");
        lines.text.push_back(newLine);
        return 0;
    }
    ListEntries existing = SplitEntries(ListValue(lines, *list));
    const std::string wanted = CollapsedBlanks(command);
    for (std::size_t i = 0; i < existing.entries.size(); ++i)
        if (EnabledCommand(existing.entries[i]) == wanted) return i;

    std::string& last = lines.text[list->last];
    if (ContinuesOnNextLine(last)) last.pop_back();  // a list cut off by the end of the file
    if (!existing.endsWithSeparator) last += " \\n";
    last += "\\";
    lines.text.insert(lines.text.begin() + static_cast<std::ptrdiff_t>(list->last + 1), newLine);
    if (list->last + 2 == lines.text.size()) lines.finalBreak = true;
    return existing.entries.size();
}

}  // namespace

std::string XScreenSaverConfigPath() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.xscreensaver" : std::string();
}

std::string XScreenSaverProgramEntry(const std::string& displayName, const std::string& programPath) {
    std::string name;
    for (char c : displayName)
        if (c != '"' && c != '\\' && c != '\n' && c != '\r') name += c;
    return "\"" + name + "\"\t" + CommandOf(programPath);
}

std::string WithXScreenSaverProgram(const std::string& configText, const std::string& displayName,
                                    const std::string& programPath) {
    Lines lines = SplitLines(configText);
    const std::size_t index = AddOrFindEntry(
        lines, Resources(lines), XScreenSaverProgramEntry(displayName, programPath), CommandOf(programPath));
    SetValue(lines, Resources(lines), kSelectedKey, std::to_string(index));
    SetValue(lines, Resources(lines), kModeKey, kOneMode);
    return JoinLines(lines);
}

bool SelectXScreenSaverProgram(const std::string& configPath, const std::string& displayName,
                               const std::string& programPath) {
    if (configPath.empty()) return false;
    std::string text;
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(configPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        std::ifstream in(configPath, std::ios::binary);
        if (!in) return false;
        std::ostringstream content;
        content << in.rdbuf();
        if (in.bad()) return false;
        text = content.str();
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    const std::string updated = WithXScreenSaverProgram(text, displayName, programPath);

    std::string temporary = configPath + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; written && done < updated.size();) {
        ssize_t n = ::write(fd, updated.data() + done, updated.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            written = false;
        else
            done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), configPath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
