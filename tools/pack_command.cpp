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
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "pack MANIFEST.json -o OUTPUT [--player PATH]";
constexpr std::size_t kCopyChunk = 1 << 20;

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

// One container entry to be written: the bytes of a file, or bytes made here.
struct PackEntry {
    std::string name;
    fs::path file;
    std::vector<std::uint8_t> bytes;  // used when `file` is empty
};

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

std::string DefaultPlayer() {
    fs::path folder = ProgramFolder();
    for (const fs::path& candidate : {folder / "projector", folder / ".." / "app" / "projector"})
        if (fs::is_regular_file(candidate)) return fs::weakly_canonical(candidate).string();
    return {};
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool CopyPlayer(const std::string& player, ArchiveWriter& out) {
    std::ifstream in(player, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> chunk(kCopyChunk);
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        out.Write(std::span(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    return !in.bad() && out;
}

bool WriteProjector(const std::string& player, const std::vector<PackEntry>& entries, RunType runType,
                    const std::string& output, std::string& error) {
    ArchiveWriter out(output);
    if (!out) {
        error = "cannot create " + output;
        return false;
    }
    if (!CopyPlayer(player, out)) {
        error = "cannot copy the player " + player + " into " + output;
        return false;
    }
    std::uint64_t start = out.Position();
    WriteContainerHeader(out, {1, runType, static_cast<std::int32_t>(entries.size())});
    for (const auto& entry : entries) {
        std::vector<std::uint8_t> bytes;
        if (!entry.file.empty() && !ReadWholeFile(entry.file, bytes)) {
            error = "cannot read " + entry.file.string();
            return false;
        }
        const auto& data = entry.file.empty() ? entry.bytes : bytes;
        if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
            error = "entry \"" + entry.name + "\" is larger than 4 GiB";
            return false;
        }
        out.String(entry.name);
        WriteBlob(out, data);
    }
    std::uint64_t length = out.Position() - start;
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "the container is larger than 2 GiB";
        return false;
    }
    out.Int32(static_cast<std::int32_t>(length));
    out.Int32(static_cast<std::int32_t>(kPayloadSignature));
    if (!out.Close()) {
        error = "cannot write " + output;
        return false;
    }
    struct stat info {};
    if (stat(player.c_str(), &info) == 0) chmod(output.c_str(), info.st_mode & 0777);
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

    if (player.empty()) player = DefaultPlayer();
    if (player.empty()) {
        std::fprintf(
            stderr, "pack: no projector program found next to projector-tool; give one with --player PATH\n");
        return 1;
    }
    if (!fs::is_regular_file(player)) {
        std::fprintf(stderr, "pack: player %s is not a file\n", player.c_str());
        return 1;
    }
    PayloadLocation existing;
    if (LocatePayload(player, existing)) {
        std::fprintf(stderr, "pack: player %s already carries a payload; give the bare player program\n",
                     player.c_str());
        return 1;
    }
    std::error_code ignored;
    if (fs::exists(output) && fs::equivalent(player, output, ignored)) {
        std::fprintf(stderr, "pack: the output must not be the player program itself\n");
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
