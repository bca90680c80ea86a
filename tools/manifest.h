#pragma once
// The pack manifest: a JSON file that describes a projector to build. Read by
// `projector-tool pack`; paths inside it are relative to the manifest's folder.
//
//   {
//     "runType": "Player",            (a name of RunType or its number, default Player)
//     "formatVersion": 3,             (project file format version, optional)
//     "settings": {...}, "playlist": [...], "supportFiles": [...],
//     "plugins": [...], "skin": {...},  (the project; written as "tempArc.arc")
//     "extraEntries": [{"name": "FP.msi", "file": "installer/FP.msi"}]
//   }
//
// Header-only: the tool compiles only its *_command.cpp files.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "payload/run_type.h"

struct ManifestEntry {
    std::string name;            // the entry's file name in the container
    std::filesystem::path file;  // resolved against the manifest's folder
};

struct PackManifest {
    nlohmann::json json;           // the whole document, for the project parts
    std::filesystem::path folder;  // the manifest's folder
    RunType runType = RunType::Player;
    std::optional<int> formatVersion;
    std::vector<ManifestEntry> extraEntries;

    // The keys that describe the project itself (written as "tempArc.arc").
    static constexpr const char* kProjectKeys[] = {"settings", "playlist", "supportFiles", "plugins", "skin"};

    bool HasProject() const {
        for (const char* key : kProjectKeys)
            if (json.contains(key)) return true;
        return false;
    }

    // A path from the manifest, relative to its folder unless absolute.
    std::filesystem::path Resolve(const std::string& path) const {
        std::filesystem::path p(path);
        return p.is_absolute() ? p : folder / p;
    }
};

// Reads and checks the manifest; false with a message naming the problem.
inline bool ReadPackManifest(const std::string& path, PackManifest& manifest, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open manifest " + path;
        return false;
    }
    try {
        manifest.json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        error = "manifest " + path + " is not valid JSON: " + e.what();
        return false;
    }
    const nlohmann::json& json = manifest.json;
    if (!json.is_object()) {
        error = "manifest " + path + " must be a JSON object";
        return false;
    }
    manifest.folder = std::filesystem::absolute(path).parent_path();

    if (json.contains("runType")) {
        const auto& value = json["runType"];
        std::optional<RunType> type;
        if (value.is_string())
            type = ParseRunType(value.get<std::string>());
        else if (value.is_number_integer())
            type = ParseRunType(std::to_string(value.get<long long>()));
        if (!type) {
            error =
                "runType must be Player, InstallApplication, ScreenSaver, InstallScreenSaver or 0..3, not " +
                value.dump();
            return false;
        }
        manifest.runType = *type;
    }

    if (json.contains("formatVersion")) {
        const auto& value = json["formatVersion"];
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000000) {
            error = "formatVersion must be a non-negative integer, not " + value.dump();
            return false;
        }
        manifest.formatVersion = value.get<int>();
    }

    if (json.contains("extraEntries")) {
        const auto& list = json["extraEntries"];
        if (!list.is_array()) {
            error = "extraEntries must be a list of {\"name\": ..., \"file\": ...}";
            return false;
        }
        for (const auto& item : list) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
                !item.contains("file") || !item["file"].is_string()) {
                error = "each of extraEntries needs a string \"name\" and a string \"file\": " + item.dump();
                return false;
            }
            manifest.extraEntries.push_back(
                {item["name"].get<std::string>(), manifest.Resolve(item["file"].get<std::string>())});
        }
    }
    return true;
}
