// projector-tool extract: writes the entries of a projector's container into a folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "payload/archive_reader.h"
#include "payload/container.h"
#include "tools/command_registry.h"

namespace {

constexpr const char* kUsage = "extract FILE DIR";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Writes every entry of the projector's container into DIR (created when missing).\n"
        "Entries whose name is not a plain file name are refused; nothing is written\n"
        "outside DIR. Exits with 1 when any entry could not be written.\n",
        kUsage);
}

// Gives the reason printed after an entry's name; the empty string is reached only by a value
// outside the four cases.
const char* OutcomeText(BlobOutcome outcome) {
    switch (outcome) {
    case BlobOutcome::Written: return "written";
    case BlobOutcome::NotDecompressed: return "its data does not decompress";
    case BlobOutcome::NotWritable: return "the file cannot be written";
    case BlobOutcome::Damaged: return "the container ends inside it";
    }
    return "";
}

// Finds the payload, makes the folder, then reads the container entry by entry, each name followed
// by its data. A refused entry is skipped with SkipBlob so the reader stays on the next name.
int RunExtract(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "extract: FILE and DIR are needed\nusage: projector-tool %s\n", kUsage);
        return 2;
    }
    const std::string& file = args[0];
    const std::string& folder = args[1];
    PayloadLocation location;
    if (!LocatePayload(file, location)) {
        std::fprintf(stderr, "extract: %s carries no payload (missing file, no signature or bad length)\n",
                     file.c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error from create_directories is ignored; the is_directory check catches a failure as
    // well as a path that exists as a file.
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "extract: cannot create folder %s\n", folder.c_str());
        return 1;
    }

    ArchiveReader in(file, location.containerStart, location.containerLength);
    ContainerHeader header;
    // A negative entry count counts as damage rather than as zero entries.
    if (!ReadContainerHeader(in, header) || header.entryCount < 0) {
        std::fprintf(stderr, "extract: the container of %s is damaged (no header)\n", file.c_str());
        return 1;
    }
    bool ok = true;
    for (std::int32_t i = 0; i < header.entryCount; ++i) {
        std::string name = in.String();
        // A name read past the container's end leaves the reader false; the message counts entries
        // from 1.
        if (!in) {
            std::fprintf(stderr, "extract: the container ends before entry %d of %d\n", i + 1,
                         header.entryCount);
            return 1;
        }
        // A refused entry does not stop the run but makes it end with 1; only a failing skip,
        // meaning the data cannot be stepped over, stops it at once.
        if (!IsPlainFileName(name)) {
            std::uint32_t ignored = 0;
            std::fprintf(stderr, "extract: refused entry \"%s\": not a plain file name\n", name.c_str());
            ok = false;
            if (!SkipBlob(in, ignored)) return 1;
            continue;
        }
        BlobOutcome outcome = ExtractBlob(in, folder + "/" + name);
        if (outcome == BlobOutcome::Written) {
            std::printf("%s\n", name.c_str());
            continue;
        }
        std::fprintf(stderr, "extract: entry \"%s\" not written: %s\n", name.c_str(), OutcomeText(outcome));
        // Damaged means the container ends inside this entry, so nothing after it can be read;
        // other failures go on to the next entry and only change the exit code.
        if (outcome == BlobOutcome::Damaged) return 1;
        ok = false;
    }
    return ok ? 0 : 1;
}

const CommandRegistration kExtract{"extract", kUsage, RunExtract};

}  // namespace
