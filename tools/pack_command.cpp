// projector-tool pack: builds a projector from a manifest: the player program, then a
// container of the project file and any extra entries, then the trailer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "payload/archive_writer.h"
#include "util/code_page.h"
#include "payload/container.h"
#include "tools/command_registry.h"
#include "tools/manifest.h"
#include "tools/manifest_project_file.h"
#include "tools/projector_writer.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "pack MANIFEST.json -o OUTPUT [--player PATH]";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Builds a projector: the player program followed by a container holding the\n"
        "project file \"tempArc.arc\" and the manifest's extra entries, and the trailer.\n\n"
        "  MANIFEST.json   runType (name or 0..3), formatVersion, the project (settings,\n"
        "                  playlist, supportFiles, plugins, skin) and extraEntries\n"
        "                  [{\"name\": ..., \"file\": ...}]; paths are relative to the manifest\n"
        "  -o OUTPUT       the projector to write\n"
        "  --player PATH   the player program (default: the projector next to this tool)\n",
        kUsage);
}

// The project file "tempArc.arc" for the manifest's project parts.
bool AddProjectFile(const PackManifest& manifest, std::vector<PackEntry>& entries, std::string& error) {
    if (!manifest.HasProject()) return true;
    std::vector<std::uint8_t> bytes;
    if (!ProjectFileFromManifest(manifest.json, manifest.folder, bytes, error)) return false;
    entries.push_back({"tempArc.arc", {}, std::move(bytes)});
    return true;
}

bool AddExtraEntries(const PackManifest& manifest, std::vector<PackEntry>& entries, std::string& error) {
    for (const auto& extra : manifest.extraEntries) {
        if (!fs::is_regular_file(extra.file)) {
            error = "extra entry \"" + extra.name + "\": no such file " + extra.file.string();
            return false;
        }
        entries.push_back({extra.name, extra.file, {}});
    }
    return true;
}

// Entry names must extract as plain files and survive the 8-bit encoding.
bool CheckNames(const std::vector<PackEntry>& entries, std::string& error) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (!IsPlainFileName(name)) {
            error = "entry name \"" + name + "\" is not a plain file name";
            return false;
        }
        if (AnsiToUtf8(Utf8ToAnsi(name)) != name) {
            error = "entry name \"" + name + "\" has characters Windows-1252 cannot hold";
            return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].name == name) {
                error = "entry \"" + name + "\" is given twice";
                return false;
            }
    }
    return true;
}

int RunPack(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    std::string manifestPath, output, player;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--player") && i + 1 < args.size()) {
            std::string& option = args[i] == "-o" ? output : player;
            option = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && manifestPath.empty()) {
            manifestPath = args[i];
        } else {
            std::fprintf(stderr, "pack: unexpected argument '%s'\nusage: projector-tool %s\n",
                         args[i].c_str(), kUsage);
            return 2;
        }
    }
    if (manifestPath.empty() || output.empty()) {
        std::fprintf(stderr, "pack: a manifest and -o OUTPUT are needed\nusage: projector-tool %s\n", kUsage);
        return 2;
    }

    PackManifest manifest;
    std::string error;
    std::vector<PackEntry> entries;
    if (!ReadPackManifest(manifestPath, manifest, error) || !AddProjectFile(manifest, entries, error) ||
        !AddExtraEntries(manifest, entries, error) || !CheckNames(entries, error)) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }

    if (!CheckPlayer(player, output, error)) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }

    if (!WriteProjector(player, entries, manifest.runType, output, error)) {
        std::remove(output.c_str());
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    std::printf("packed %zu entr%s (run type %s) into %s\n", entries.size(),
                entries.size() == 1 ? "y" : "ies", RunTypeName(manifest.runType).c_str(), output.c_str());
    return 0;
}

const CommandRegistration kPack{"pack", kUsage, RunPack};

}  // namespace
