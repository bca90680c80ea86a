// projector-tool pack: builds a projector from a manifest: the player program, then a
// container of the project file and any extra entries, then the trailer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "payload/archive_writer.h"
#include "util/code_page.h"
#include "payload/container.h"
#include "tools/command_registry.h"
#include "tools/manifest.h"
#include "tools/manifest_project_file.h"
#include "tools/portable_runtime.h"
#include "tools/projector_writer.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

// A file under the system's temporary folder, removed when the object dies.
class TemporaryFile {
public:
    // mkstemp creates the file under a unique name. The descriptor is closed at once because only
    // the path is used later. If creation fails, path_ stays empty and nothing is removed.
    TemporaryFile() {
        std::string pattern = (fs::temp_directory_path() / "projector-head-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path_ = pattern;
        }
    }
    ~TemporaryFile() {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    // Copies are deleted so that exactly one object removes the file.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Shared by the help, the usage errors and the command registration.
constexpr const char* kUsage =
    "pack MANIFEST.json -o OUTPUT [--player PATH] [--keep-symbols] [--portable [--launcher PATH] "
    "[--qt-plugins PATH]]";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Builds a projector: the player program followed by a container holding the\n"
        "project file \"tempArc.arc\" and the manifest's extra entries, and the trailer.\n\n"
        "  MANIFEST.json   runType (name or 0..3), formatVersion, the project (settings,\n"
        "                  playlist, supportFiles, plugins, skin) and extraEntries\n"
        "                  [{\"name\": ..., \"file\": ...}]; paths are relative to the manifest\n"
        "  -o OUTPUT       the projector to write\n"
        "  --player PATH   the player program (default: the projector next to this tool)\n"
        "  --keep-symbols  keep the player's symbol tables and debugging sections (they\n"
        "                  are stripped by default; stripping needs strip from binutils)\n"
        "  --portable      write one file that runs on desktops without Qt and the other\n"
        "                  libraries installed: a launcher, the player with every shared\n"
        "                  library and Qt plug-in it loads (but the C library, the graphics\n"
        "                  drivers, the X client libraries and GStreamer), then the payload;\n"
        "                  the launcher unpacks that runtime once into $XDG_CACHE_HOME\n"
        "  --launcher PATH the launcher program (default: the one next to this tool)\n"
        "  --qt-plugins PATH  Qt's plug-in folder (default: that of the Qt the player\n"
        "                  was built with)\n",
        kUsage);
}

// The project file "tempArc.arc" for the manifest's project parts.
bool AddProjectFile(const PackManifest& manifest, std::vector<PackEntry>& entries, std::string& error) {
    // A manifest without project parts adds no project file, and that is not an error. The entry
    // carries its bytes in memory with an empty file path.
    if (!manifest.HasProject()) return true;
    std::vector<std::uint8_t> bytes;
    if (!ProjectFileFromManifest(manifest.json, manifest.folder, bytes, error)) return false;
    entries.push_back({"tempArc.arc", {}, std::move(bytes)});
    return true;
}

bool AddExtraEntries(const PackManifest& manifest, std::vector<PackEntry>& entries, std::string& error) {
    // Extra entries refer to files on disk by path. Their existence is checked now, so a missing
    // one fails before the head or the output is written.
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
        // The round trip through Windows-1252 must give back the same UTF-8. A name with a
        // character outside that code page comes back different and is refused.
        if (AnsiToUtf8(Utf8ToAnsi(name)) != name) {
            error = "entry name \"" + name + "\" has characters Windows-1252 cannot hold";
            return false;
        }
        // Each name is compared with every earlier one, so the error names the second occurrence;
        // the work grows with the square of the entry count.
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
    std::string manifestPath, output;
    PortableOptions options;
    bool portable = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that takes a value uses the next argument, even one starting with '-'. Given
        // as the last argument, it has no value and falls through to the unexpected-argument
        // error.
        if ((args[i] == "-o" || args[i] == "--player" || args[i] == "--launcher" ||
             args[i] == "--qt-plugins") &&
            i + 1 < args.size()) {
            std::string& option = args[i] == "-o"           ? output
                                  : args[i] == "--player"   ? options.player
                                  : args[i] == "--launcher" ? options.launcher
                                                            : options.qtPlugins;
            option = args[++i];
        } else if (args[i] == "--keep-symbols") {
            options.keepSymbols = true;
        } else if (args[i] == "--portable") {
            portable = true;
        } else if (!args[i].empty() && args[i][0] != '-' && manifestPath.empty()) {
            // The first argument without a leading '-' is the manifest; a second such argument, or
            // an empty one, is rejected.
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
    // The manifest, project file, extra entries and names are all checked before the player is
    // looked at or anything is written. Exit status 2 means bad arguments and 1 a failed step.
    if (!ReadPackManifest(manifestPath, manifest, error) || !AddProjectFile(manifest, entries, error) ||
        !AddExtraEntries(manifest, entries, error) || !CheckNames(entries, error)) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }

    if (!CheckPlayer(options.player, output, error)) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }

    // What goes in front of the payload: the player as it runs, or the launcher and
    // the runtime of a portable projector.
    TemporaryFile head;
    RuntimeSummary runtime;
    // When the temporary file could not be made, neither head writer runs, and the error is
    // replaced by the fixed message on the next line.
    bool headWritten = !head.Path().empty() &&
                       (portable ? WritePortableHead(options, head.Path(), runtime, error)
                                 : PreparePlayer(options.player, options.keepSymbols, head.Path(), error));
    if (head.Path().empty()) error = "cannot create a temporary file";
    if (!headWritten) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    struct stat info {};
    // The head gets the permission bits of the player file. If the player cannot be stat'ed, it
    // keeps the mode mkstemp gave it.
    if (stat(options.player.c_str(), &info) == 0) chmod(head.Path().c_str(), info.st_mode & 0777);

    if (!WriteProjector(head.Path(), entries, manifest.runType, output, error)) {
        // A failed write removes the output, so no partial projector is left behind.
        std::remove(output.c_str());
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    // "entr" plus "y" or "ies" prints entry or entries to match the count.
    std::printf("packed %zu entr%s (run type %s) into %s\n", entries.size(),
                entries.size() == 1 ? "y" : "ies", RunTypeName(manifest.runType).c_str(), output.c_str());
    // runtime was passed only to the portable writer, so its figures are printed only in that
    // case.
    if (portable)
        std::printf(
            "portable: Qt %s, %d libraries, %d plug-ins, %llu bytes unpacked, %llu bytes in the file\n",
            runtime.qtVersion.c_str(), runtime.libraries, runtime.plugins,
            static_cast<unsigned long long>(runtime.size),
            static_cast<unsigned long long>(runtime.storedSize));
    return 0;
}

const CommandRegistration kPack{"pack", kUsage, RunPack};

}  // namespace
