#pragma once
// The rows of the project file in the order they are stored. The reader and the
// writer walk this one table; it also gives every option its name (in pack
// manifests and inspect reports) and its default.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "project/project_options.h"

struct ProjectFileContent;

// The oldest format version; every row it has is in every file.
inline constexpr int kFirstProjectFormatVersion = 1;

// What an option holds. Flags are integers that count as set when non-zero; colours
// are 0x00BBGGRR; a File is a path followed by the file's bytes when its row's
// condition holds, and after a load names the extracted copy in the Workspace folder.
enum class OptionKind { Integer, Flag, Colour, Real, Text, File };

// What a row stores and what the player does with it. The Stored kinds are values
// the player reads and does not keep; the authoring side holds them in
// ProjectFileContent, except reserved rows, which are a run of `count` values
// written as their default.
enum class RowKind {
    Option,  // a field of ProjectOptions
    StoredInteger,
    StoredText,
    StoredTime,
    FormatVersion,  // the first row; it decides which later rows are present
    Plugins,        // a flag, and when it is set a count and that many (name, library)
    Icon,           // a flag and a path, followed by the icon's bytes when the flag is set
    SkinBitmaps,    // the five skin bitmaps, when `when` holds
    SkinValues,     // `count` skin layout values from `first`, in stored order
    MovieItems,     // a count and that many playlist records
    SupportFiles,   // a count and that many support-file records
};

// When a file's bytes follow its row: `flag` is non-zero (or equals `value` when one
// is given), and so is `alsoFlag` when there is one.
struct RowCondition {
    int ProjectOptions::*flag = nullptr;
    std::optional<int> value = std::nullopt;
    int ProjectOptions::*alsoFlag = nullptr;

    bool Holds(const ProjectOptions& options) const;
};

// One row of the project file: its name, what it stores, since which format
// version, and where its value lives. Only the members of its kind are set.
struct ProjectRow {
    const char* name = "";  // as code, manifests and reports name it; "" for reserved rows
    RowKind kind = RowKind::StoredInteger;
    int since = kFirstProjectFormatVersion;  // the first format version that stores the row
    int count = 1;                           // a run of reserved values, or of skin values

    // Option rows: the field, by the type of its value, and its default.
    OptionKind option = OptionKind::Integer;
    int ProjectOptions::*integer = nullptr;       // Integer, Flag, Colour
    float ProjectOptions::*real = nullptr;        // Real
    std::string ProjectOptions::*text = nullptr;  // Text, File
    int defaultInteger = 0;                       // also what a reserved integer is written as
    float defaultReal = 0.0f;
    const char* defaultText = "";

    // File and SkinBitmaps rows: when the bytes follow. When a File's bytes followed
    // and no copy exists after the load, `when.flag` becomes `cleared`.
    RowCondition when = {};
    int cleared = 0;

    // Stored rows: where the authoring side keeps the value.
    int ProjectFileContent::*storedInteger = nullptr;
    std::string ProjectFileContent::*storedText = nullptr;
    std::int64_t ProjectFileContent::*storedTime = nullptr;

    int first = 0;  // SkinValues rows
};

// Every row of the project file, in stored order.
std::span<const ProjectRow> ProjectRows();
// The option rows, in stored order.
std::span<const ProjectRow> OptionRows();
// The row a pack manifest's settings name: an option, or the icon; null for any
// other name.
const ProjectRow* FindSettingRow(const std::string& name);

// Whether a file of `formatVersion` stores `row`. A version below the first reads
// as the first.
bool StoredIn(const ProjectRow& row, int formatVersion);
