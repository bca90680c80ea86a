#pragma once
// Small helpers shared by the project model tests: writing a project file to disk,
// reading an option's value as text, and listing the files below a folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "project/project_file_writer.h"
#include "project/project_rows.h"
#include "tests/support/temp_dir.h"

inline std::string WriteProjectFileTo(const TempDir& dir, const ProjectFileContent& content,
                                      const std::string& name = "tempArc.arc") {
    std::vector<std::uint8_t> bytes = WriteProjectFile(content);
    std::string path = dir / name;
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// The stored value of one option as text ("7", "1.25", "Arial").
inline std::string OptionValueText(const ProjectOptions& options, const ProjectRow& field) {
    switch (field.option) {
    case OptionKind::Integer:
    case OptionKind::Flag:
    case OptionKind::Colour: return std::to_string(options.*field.integer);
    case OptionKind::Real: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(options.*field.real));
        return text;
    }
    case OptionKind::Text:
    case OptionKind::File: return options.*field.text;
    }
    return {};
}

// Every regular file below `folder`, as paths.
inline std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}
